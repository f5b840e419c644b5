// The one source of the object libraries that make the suites' precompiled headers
// (tests/support/CMakeLists.txt); it has nothing of its own.
