# Copies into TO every file and folder of FROM that TO lacks; a file TO already holds is left as it is,
# whatever it holds, because the program folder is its user's.
file(GLOB_RECURSE _files RELATIVE ${FROM} LIST_DIRECTORIES true ${FROM}/*)
list(SORT _files)
foreach(_rel ${_files})
  if(IS_DIRECTORY ${FROM}/${_rel})
    file(MAKE_DIRECTORY ${TO}/${_rel})
  elseif(NOT EXISTS ${TO}/${_rel})
    get_filename_component(_dir ${TO}/${_rel} DIRECTORY)
    file(MAKE_DIRECTORY ${_dir})
    # Under a temporary name first, so that an interrupted build leaves no cut-short file behind.
    file(COPY_FILE ${FROM}/${_rel} ${TO}/${_rel}.copying)
    file(RENAME ${TO}/${_rel}.copying ${TO}/${_rel})
  endif()
endforeach()
