// A program that does nothing: the build links a version note into it, and the tests read
// the note back from its file.
int main() { return 0; }
