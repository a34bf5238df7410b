# Writes the service worker with the page's files, the SHA-256 of each, and a digest of them
# all that names the version.
#   cmake -DDIR=www -DFILES="a|b" -DTEMPLATE=sw.js.in -P page_digest.cmake
string(REPLACE "|" ";" FILES "${FILES}")
set(hashes "")
set(entries "")
foreach(file ${FILES})
    file(SHA256 ${DIR}/${file} hash)
    string(APPEND hashes "${hash}")
    string(APPEND entries "\n    '${file}': '${hash}',")
    # The folder's own address is the page.
    if(file STREQUAL "index.html")
        string(APPEND entries "\n    './': '${hash}',")
    endif()
endforeach()
string(SHA256 digest "${hashes}")
string(SUBSTRING "${digest}" 0 16 PAGE_DIGEST)
set(PAGE_FILES "${entries}\n")
configure_file(${TEMPLATE} ${DIR}/sw.js @ONLY)
