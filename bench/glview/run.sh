#!/bin/bash
# The OpenGL views per frame under Xvfb with Mesa's software renderer, 1280 x 720,
# 300 frames, median of 3: Basic_GL_View against a bare QOpenGLWidget making the
# same calls, BasicGLView's overlay, GLCache against direct glMaterialfv.
# Usage: bench/glview/run.sh [path-to-bench_glview]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-$("$here/../build.sh" bench_glview)}
export QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1 DBUS_SESSION_BUS_ADDRESS=disabled:
/usr/bin/time -f 'process: %e s wall, %U s user, %S s sys, %M KiB peak' \
    xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" "$bin"
