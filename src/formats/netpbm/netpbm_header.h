#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// The text of the Netpbm headers (PBM, PGM, PPM, PAM, PFM) and of the plain rasters: tokens of
// printable bytes between whitespace, and comments from '#' to the line's end where the format
// allows them. A comment ends a token and stands for the line end that closes it, as Netpbm's own
// library reads it: "255#note\n" is 255 followed by the newline that delimits a raw raster.

// The message that every Netpbm and PFM reader gives alike for a file that ends before its header
// or raster does.
inline constexpr char kNetpbmTooShort[] = "file too short";

// Bytes of a token kept for its value and for messages; a longer token is shown cut short.
constexpr size_t kTokenTextBytes = 20;

struct HeaderToken {
  std::string text;  // the token's first kTokenTextBytes bytes; empty at the end of the file
  bool cut = false;  // the token is longer than `text`
  int end = EOF;     // the byte after it, read: whitespace, the line end of a comment, or EOF
};

// Whether `c` is whitespace as Netpbm means it: space, tab, line feed, vertical tab, form feed,
// carriage return.
bool isNetpbmSpace(int c);

// Skips whitespace and, when `comments`, comments; returns the next other byte (read) or EOF.
int skipNetpbmSpace(std::FILE* file, bool comments);

// Reads the next token into `token`. It does not allocate once token.text has room for
// kTokenTextBytes bytes, so that the plain rasters can read their samples with it.
void readNetpbmToken(std::FILE* file, bool comments, HeaderToken& token);

// A token that holds all of `text` (a value of a PAM header line, without the whitespace around
// it), for readNumberField and for messages.
HeaderToken tokenOfText(const std::string& text);

// The token as a message shows it: its text with bytes outside printable ASCII as \xNN, and "..."
// when it was cut.
std::string shownToken(const HeaderToken& token);

// Whether the token is decimal digits; `value` gets its value, or UINT32_MAX when it is larger.
bool decimalValue(const HeaderToken& token, uint32_t& value);

// Reads a decimal field of a header into `value`: returns "" when the token is a number from `low`
// to `high`, or what is wrong with it ("width 'x1' is not a number", "maxval 0 is not 1 to
// 65535"); `field` names it in the message.
std::string readNumberField(const char* field, const HeaderToken& token, uint32_t low,
                            uint32_t high, uint32_t& value);

// Reads the next token as a decimal field of a header (readNumberField); a file that ends in it
// or before it is "file too short", since a raster follows every header.
std::string readHeaderNumber(std::FILE* file, bool comments, const char* field, uint32_t low,
                             uint32_t high, uint32_t& value);

// False when the file can be measured and the rest of it, from its position, is shorter than
// `bytes`: a header that announces more than its file holds is refused before memory is taken.
bool fileMayHold(std::FILE* file, uint64_t bytes);

// The message of a reader finished before its last row: "only 3 of 7 rows were read".
std::string rowsLeftUnread(int32_t read, int32_t height);

// The message for a header whose picture the rest of the file can't hold.
std::string fileTooShortFor(uint32_t width, uint32_t height);
