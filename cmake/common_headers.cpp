// Compiles a set of precompiled headers; the targets reusing it include them.
