# cmake -DINPUT=<file> -DOUTPUT=<file> -P crlf.cmake: a copy of a plain text
# file with DOS line ends, readable in any editor of the three systems.
file(READ ${INPUT} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
