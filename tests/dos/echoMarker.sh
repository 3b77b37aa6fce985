#!/bin/sh
# Stands in for an interactive shell in the tests: shows the marker.
echo "marker=$MERIDOX_SHELL"
