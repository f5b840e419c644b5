#pragma once
// The program entry of the client, shared by the executable and the tests.

// Runs the unit start-ups, registers the classes the stored forms name, creates the forms in
// order (main form, login, communications log, device data, messages, warning) and runs the
// loop. Reads the relay-server values from the INI file first. Returns the exit code.
int RunClient(int argc, char** argv);

// The unit start-ups and class registrations, the preview's window and its dialogs (the printing
// library's registrations are calls of this start-up), without creating anything (tests).
void InitClientUnits();
// Creates the six forms in order, owned by the application.
void CreateClientForms();
// Registers the standard preview window the report tab's "Yazdır" opens (its unit registers it
// with the component printers when the program carries it).
void RegisterReportPreview();
