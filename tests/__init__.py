"""The tests, imported from the repository's root: tests.support holds what
more than one part shares; each other package holds one part's tests."""
