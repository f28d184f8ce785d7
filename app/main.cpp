// ambrevale: the game in a desktop window, or headless under a script.
#include "app/CommandLine.h"
#include "app/Program.h"

#include <iostream>

int main(int argc, char** argv)
{
    const auto parsed = app::CommandLine::parse(argc, argv);
    if (!parsed.options) {
        std::cerr << "ambrevale: " << parsed.error << "\n" << app::CommandLine::usage();
        return 2;
    }
    if (parsed.options->help) {
        std::cout << app::CommandLine::usage();
        return 0;
    }
    return app::Program::run(*parsed.options, argc > 0 ? argv[0] : "");
}
