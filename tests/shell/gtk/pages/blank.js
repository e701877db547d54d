// Nothing: a page for window tests.
