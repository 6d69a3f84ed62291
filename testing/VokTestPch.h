// Precompiled for every test program: GoogleTest and the library headers
// precompiled for the libraries.
#ifndef VOK_TESTING_VOKTESTPCH_H
#define VOK_TESTING_VOKTESTPCH_H

#include "testing/VokTest.h"

#include "core/VokPch.h"

#endif
