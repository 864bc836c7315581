/*
 * Hands the command line to Run, whose result becomes the exit status.
 */
#include "kcoord/cli/app.hpp"

int main(int argc, char** argv) { return kcoord::cli::Run(argc, argv); }
