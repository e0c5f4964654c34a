"""One module per hub page or sub-page, each with build(ctx) returning that page's objects in
page-local coordinates (the page's origin is the centre of the screen while it is in view)."""
