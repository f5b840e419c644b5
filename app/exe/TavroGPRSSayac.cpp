// TavroGPRSSayac: the monitoring client. Creates the six forms from their stored descriptions,
// the main form first, and runs the message loop until the main form closes.

#include "app/ClientApp.h"

int main(int argc, char** argv) { return RunClient(argc, argv); }
