// The source the shared precompiled header of the libraries is built with.
