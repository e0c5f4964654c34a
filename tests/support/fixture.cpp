// Shared test helpers; see fixture.h.
