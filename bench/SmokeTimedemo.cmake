# The busy mission for one second under --timedemo: the driver must get to
# the playing screen, so the table's "Playing" row counts frames.
# cmake -DDRIVER=<flakwatch-driver> -DDATA=<resources> -DSTART=<start.txt> -DWORK=<folder> -P SmokeTimedemo.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/data)
file(READ ${START} start)
file(WRITE ${WORK}/smoke.txt "${start}seconds 1\ntouch end 160 240\nquit\n")
set(ENV{XDG_DATA_HOME} ${WORK}/data)
execute_process(COMMAND ${DRIVER} --data ${DATA} --timedemo ${WORK}/timedemo.md ${WORK}/smoke.txt
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the driver ended with ${status}:\n${errors}")
endif()
file(READ ${WORK}/timedemo.md table)
if(NOT table MATCHES "\n\\| Playing \\| ([0-9]+) \\|" OR CMAKE_MATCH_1 LESS 30)
  message(FATAL_ERROR "the busy mission was not played:\n${table}")
endif()
message(STATUS "${CMAKE_MATCH_1} playing frames")
