# Makes the page that is served from the files as built: every file but the page itself
# (index.html), the service worker and the manifest is named by its content, such as
# "drill.3f9a0c2b7e41d5a8.js", and referred to by that name. A new version's page can then only
# ever load its own files, whatever a browser or a server keeps of the last one. The service
# worker lists every file with its SHA-256, and a digest of them all names the version.
#   cmake -DFROM=staged -DTO=www -DLEAVES="a|b" -DREFERRING="c" -DPAGES="d|e" \
#         -DTEMPLATE=sw.js.in -P page_names.cmake
# LEAVES refer to no other file; REFERRING files refer to leaves and are named once rewritten;
# PAGES keep their names and refer to any of the others.
foreach(list LEAVES REFERRING PAGES)
    string(REPLACE "|" ";" ${list} "${${list}}")
endforeach()
file(REMOVE_RECURSE ${TO})
file(MAKE_DIRECTORY ${TO})

set(names "")  # old name, new name, old name, new name …
function(refer_by_new_names text result)
    set(rewritten "${text}")
    list(LENGTH names count)
    if(count GREATER 0)
        math(EXPR last "${count} - 1")
        foreach(i RANGE 0 ${last} 2)
            math(EXPR j "${i} + 1")
            list(GET names ${i} old)
            list(GET names ${j} new)
            # Only whole names in quotes, as HTML, JavaScript and JSON write them.
            foreach(quote "\"" "'")
                string(REPLACE "${quote}${old}${quote}" "${quote}${new}${quote}" rewritten "${rewritten}")
                string(REPLACE "${quote}./${old}${quote}" "${quote}./${new}${quote}" rewritten "${rewritten}")
            endforeach()
        endforeach()
    endif()
    set(${result} "${rewritten}" PARENT_SCOPE)
endfunction()

# Writes the content under its content's name; remembers the name.
function(name_by_content file content)
    string(SHA256 hash "${content}")
    string(SUBSTRING "${hash}" 0 16 short)
    string(REGEX REPLACE "^(.*)(\\.[^.]+)$" "\\1.${short}\\2" new "${file}")
    file(WRITE ${TO}/${new} "${content}")
    set(names ${names} ${file} ${new} PARENT_SCOPE)
endfunction()

foreach(file ${LEAVES})
    # Copied, not read and written: pictures are bytes, not text.
    file(SHA256 ${FROM}/${file} hash)
    string(SUBSTRING "${hash}" 0 16 short)
    string(REGEX REPLACE "^(.*)(\\.[^.]+)$" "\\1.${short}\\2" new "${file}")
    file(COPY_FILE ${FROM}/${file} ${TO}/${new})
    list(APPEND names ${file} ${new})
endforeach()
foreach(file ${REFERRING})
    file(READ ${FROM}/${file} text)
    refer_by_new_names("${text}" text)
    name_by_content(${file} "${text}")
endforeach()
foreach(file ${PAGES})
    file(READ ${FROM}/${file} text)
    refer_by_new_names("${text}" text)
    file(WRITE ${TO}/${file} "${text}")
endforeach()

# The service worker: each file with its SHA-256; the folder's own address is the page.
file(GLOB served RELATIVE ${TO} ${TO}/*)
list(SORT served)
set(hashes "")
set(entries "")
foreach(file ${served})
    file(SHA256 ${TO}/${file} hash)
    string(APPEND hashes "${hash}")
    string(APPEND entries "\n    '${file}': '${hash}',")
    if(file STREQUAL "index.html")
        string(APPEND entries "\n    './': '${hash}',")
    endif()
endforeach()
string(SHA256 digest "${hashes}")
string(SUBSTRING "${digest}" 0 16 PAGE_DIGEST)
set(PAGE_FILES "${entries}\n")
configure_file(${TEMPLATE} ${TO}/sw.js @ONLY)
