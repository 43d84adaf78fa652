#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// What the parser puts in the slot of a flag that was given, and of a value option given without
// a value. It is a marker, not a value: no message may show it as one.
inline constexpr char kEmptyValue[] = ">";

// Upper-cases one byte: a-z, and the accented letters of code page 437 that have a capital there
// (0x81, 0x82, 0x84, 0x86, 0x87, 0x94, 0xA4). Every other byte is returned unchanged.
unsigned char upperCaseChar(unsigned char byte);

// Upper-cases every byte of the text with upperCaseChar.
void upperCaseString(std::string& text);

// For a text that begins with '-' or '/': upper-cases the bytes before the first ':' (all of them
// when there is none), so that a value after the colon keeps its case. Other texts are untouched.
void upperCaseOptionName(std::string& text);

// Fills the slots from the arguments under the table (argv[0], the program path, is skipped):
// slots is resized to one empty text per slot; positional arguments fill the positional slots in
// order, a flag gets kEmptyValue, a value option the text after its prefix (kEmptyValue when that
// is empty), and a '!' argument empties its option's slot. An argument that is exactly "--" makes
// every later argument positional, and an argument that begins with '/', matches no entry and
// holds a further '/' is taken as a positional file name (an absolute path), as is a lone "-" (a
// standard stream). Returns 0, or 1 when at least one argument was refused; every refused argument
// is reported on err and every argument is examined.
int parseOptions(std::vector<std::string>& slots, std::string_view table, int argc,
                 const char* const* argv, std::FILE* err);
