// The translation unit that builds the libraries' precompiled headers (cmake/Project.cmake).
