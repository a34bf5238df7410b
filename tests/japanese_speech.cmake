# Japanese speech for the tests, made in the build tree so that the machine stays as it is: the
# ja_JP.UTF-8 locale, compiled from the system's locale sources (used through LOCPATH), and a
# voice for Open JTalk, fetched from Debian's contrib component (fetch_japanese_voice.sh).
# JAPANESE_SPEECH names the folder; the target japanese_speech fills it.
set(JAPANESE_SPEECH ${CMAKE_BINARY_DIR}/japanese-speech)
find_program(LOCALEDEF localedef REQUIRED)
add_custom_command(OUTPUT ${JAPANESE_SPEECH}/locales/ja_JP.UTF-8/LC_CTYPE
    COMMAND ${CMAKE_COMMAND} -E make_directory ${JAPANESE_SPEECH}/locales
    COMMAND ${LOCALEDEF} -i ja_JP -f UTF-8 ${JAPANESE_SPEECH}/locales/ja_JP.UTF-8
    COMMENT "Making the ja_JP.UTF-8 locale for the tests" VERBATIM)
add_custom_command(OUTPUT ${JAPANESE_SPEECH}/voice.stamp
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/fetch_japanese_voice.sh ${JAPANESE_SPEECH}/voice
    COMMAND ${CMAKE_COMMAND} -E touch ${JAPANESE_SPEECH}/voice.stamp
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/fetch_japanese_voice.sh
    COMMENT "Fetching a voice for Open JTalk" VERBATIM)
add_custom_target(japanese_speech ALL
    DEPENDS ${JAPANESE_SPEECH}/locales/ja_JP.UTF-8/LC_CTYPE ${JAPANESE_SPEECH}/voice.stamp)
