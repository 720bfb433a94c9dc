# The CTest entry of a test program that lists no suite to run here (every
# test removed or disabled, or every suite one that only a display's entry
# runs): it fails and says so. Input: EXE.
message(FATAL_ERROR "${EXE} has no test suite for its entries to run: its tests are gone, all disabled, "
  "or all in suites that only other entries run (names ending in Xvfb).")
