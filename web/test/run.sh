#!/bin/sh
# A browser test as CTest runs it: run.sh TEST.js PAGE_DIR SHOTS_DIR [ARG...] (PAGE_DIR:
# build-web/page; the ARGs go to the test). Skipped (exit 77) when there is no web build:
# scripts/web makes it, scripts/test runs it first.
here=$(cd "$(dirname "$0")" && pwd)
test=$1 page=$2 shots=$3
shift 3
if [ ! -f "$page/flail.wasm" ]; then
  echo "no web build in $page (scripts/web makes it): the browser test is skipped"
  exit 77
fi
if [ ! -d "$here/../node_modules/playwright-core" ]; then
  echo "the browser test's npm packages are missing: run scripts/setup (npm ci in web/)"
  exit 1
fi
exec node "$here/$test" "$page" "$@" --shots "$shots"
