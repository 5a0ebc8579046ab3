// JUCE includes libjpeg inside a namespace of its own and names libjpeg's boolean
// there, but on Windows libjpeg leaves boolean to the Windows headers, which JUCE read
// first, outside that namespace. Declaring it here, as the same type, puts it inside.
typedef unsigned char boolean;
#include_next <jpeglib.h>
