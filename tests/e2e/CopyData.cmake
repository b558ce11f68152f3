# The resource folder the playthroughs read (--data): a copy of the built
# one with the short fixture missions in place of the shipped ones.
# cmake -DFROM=<resources> -DLEVELS=<levels0.txt> -DTO=<folder> -P CopyData.cmake
file(REMOVE_RECURSE ${TO})
file(COPY ${FROM}/ DESTINATION ${TO})
file(COPY_FILE ${LEVELS} ${TO}/levels0.txt)
