# qova-demohost --help: exit code 0 and every option named on standard output;
# the README's usage line names every option too.
#   cmake -DDEMOHOST=<path> -DREADME=<path> -P check_demohost_help.cmake
set(_options --seed --size --port --relay-port --ext-port --ext-version --files --port-file --parent --help)
execute_process(COMMAND "${DEMOHOST}" --help RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err
                TIMEOUT 20)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "qova-demohost --help exited with ${_rc}: ${_err}")
endif()
file(READ "${README}" _readme)
foreach(_opt ${_options})
  string(FIND "${_out}" "${_opt} " _at)
  if(_at LESS 0)
    message(FATAL_ERROR "qova-demohost --help does not describe ${_opt}:\n${_out}")
  endif()
  string(FIND "${_readme}" "[${_opt}" _at)
  if(_at LESS 0)
    message(FATAL_ERROR "README.md does not list the qova-demohost option ${_opt}")
  endif()
endforeach()
