// The editor classes a description read by the target may name.
#include "grid/editors-advanced/cxEditRepositoryItems.h"

void RegisterFuzzEditorClasses() { RegisterEditorsAdvancedClasses(); }
