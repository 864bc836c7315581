/*
 * Hands the arguments to cli::Run() and exits with its status.
 */
#include "kcoord/cli/app.hpp"

int main(int argc, char** argv) { return cli::Run(argc, argv); }
