# Writes the service worker with the list of the page's files and a digest of their contents.
#   cmake -DDIR=www -DFILES="a|b" -DTEMPLATE=sw.js.in -P page_digest.cmake
string(REPLACE "|" ";" FILES "${FILES}")
set(hashes "")
set(quoted "'./'")
foreach(file ${FILES})
    file(SHA256 ${DIR}/${file} hash)
    string(APPEND hashes "${hash}")
    string(APPEND quoted ", '${file}'")
endforeach()
string(SHA256 digest "${hashes}")
string(SUBSTRING "${digest}" 0 16 PAGE_DIGEST)
set(PAGE_FILES "${quoted}")
configure_file(${TEMPLATE} ${DIR}/sw.js @ONLY)
