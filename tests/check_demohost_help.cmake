# qova-demohost --help: exit code 0 and every option named on standard output.
#   cmake -DDEMOHOST=<path> -P check_demohost_help.cmake
execute_process(COMMAND "${DEMOHOST}" --help RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err
                TIMEOUT 20)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "qova-demohost --help exited with ${_rc}: ${_err}")
endif()
foreach(_opt --seed --size --port --relay-port --ext-port --ext-version --files --help)
  string(FIND "${_out}" "${_opt} " _at)
  if(_at LESS 0)
    message(FATAL_ERROR "qova-demohost --help does not describe ${_opt}:\n${_out}")
  endif()
endforeach()
