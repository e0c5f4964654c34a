#!/bin/sh
# The browser test as CTest runs it: run.sh PAGE_DIR SHOTS_DIR (PAGE_DIR: build-web/page)
# Skipped (exit 77) when there is no web build: scripts/web makes it, scripts/test runs it first.
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -f "$1/flail.wasm" ]; then
  echo "no web build in $1 (scripts/web makes it): the browser test is skipped"
  exit 77
fi
if [ ! -d "$here/../node_modules/playwright-core" ]; then
  echo "the browser test's npm packages are missing: run scripts/setup (npm ci in web/)"
  exit 1
fi
exec node "$here/browser_test.js" "$1" --shots "$2"
