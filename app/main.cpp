/*
 * Hands over to startup::main, whose result becomes the exit code.
 */
#include "app/startup.h"

int main(int argc, char** argv) { return startup::main(argc, argv); }
