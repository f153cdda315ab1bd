/*
 * Hands the arguments after the program name to RunCommandLine, prints the error text it collected
 * and exits with its status.
 */
#include "RenderCase.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string errors;
    const int status = lupix::render::RunCommandLine(arguments, errors);
    std::cerr << errors;
    return status;
}
