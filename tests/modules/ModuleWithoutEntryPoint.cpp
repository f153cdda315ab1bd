// A loadable module that carries no parallelogram transfer: what start-up finds on a system
// whose graphics library lacks the entry point.
extern "C" __attribute__((visibility("default"))) int LupixTestModuleVersion() { return 1; }
