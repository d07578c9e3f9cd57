# Runs the probe's entries with ctest and checks how each counts: a failure beside a skip fails, a pass
# beside a skip passes, and only a run whose every test skipped is skipped.
execute_process(COMMAND ${CTEST} --test-dir ${PROBE_DIR} --output-on-failure
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
foreach(expected "FailBesideSkip[ .]+\\*+Failed" "PassBesideSkip[ .]+Passed" "AllSkip[ .]+\\*+Skipped")
  if(NOT out MATCHES "${expected}")
    message(FATAL_ERROR "ctest did not count the probe as expected: ${expected}")
  endif()
endforeach()
