# Run after JUCE writes an LV2 bundle's dsp.ttl: cmake -DTTL=<dsp.ttl> -P DropEmptyLv2Mailbox.cmake
#
# JUCE's LV2 wrapper writes the company e-mail as the maintainer's foaf:mbox whether
# there is one or not. Left empty it reads as <>, the URI of the bundle's own file,
# which hosts then show as the author's address. We give no address, so the line goes.
file(READ "${TTL}" text)
string(REGEX REPLACE "[ \t]*foaf:mbox <> ;\n" "" stripped "${text}")
if(NOT stripped STREQUAL text)
    file(WRITE "${TTL}" "${stripped}")
endif()
