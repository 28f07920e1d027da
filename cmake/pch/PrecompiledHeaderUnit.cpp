// The one unit of the targets that precompile the shared headers (cmake/QernLibrary.cmake).
