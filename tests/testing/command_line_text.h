#pragma once

// What the program prints before a run starts, as the tests expect it byte for byte, and a
// readable form of an argument list for failure messages. Header-only.

#include <string>
#include <vector>

// The two banner lines for a program shown as `name`.
inline std::string expectedBanner(const std::string& name) {
  return name +
         " V2.0 - single image stereogram generator\n"
         "Turns a height map (TGA, PNG or JPEG) into a stereogram; free software, without "
         "warranty.\n";
}

// The usage screen with the built-in defaults, for a program shown as `name`.
inline std::string expectedUsageScreen(const std::string& name) {
  return "USAGE: " + name +
         " input[.tga] output[.tga] /options [/?]\n"
         "  /PatT:n [ 1]  pattern type (1,2,3,4,5,6,7 or tga filename)\n"
         "  /PSiz:n [P68] pattern width (/PSiz:P# in pixels, /PSiz:S# in stripes)\n"
         "  /PUse:n [24]  usage percentage of pattern\n"
         "  /PPos:n [ 2]  pattern position (1=left, 2=center, 3=right)\n"
         "  /Dens:n [45]  set % of black pixels (p-type 1&5) set # of dots (p-type 6&7)\n"
         "  /Rand:n [ 0]  set random seed (0=random)\n"
         "  /FocP:n [ 1]  focus points (0=none, 1=top of image; 2=in image)\n"
         "  /TopF:n [255248000] top foreground color for p-type 5&6&7 (rrrgggbbb)\n"
         "  /BotF:n [255090140] bottom foreground color for p-type 5&6&7 (rrrgggbbb)\n"
         "  /TopB:n [090060255] top background color for p-type 3&5&6&7 (rrrgggbbb)\n"
         "  /BotB:n [000140095] bottom background color for p-type 3&5&6&7 (rrrgggbbb)\n"
         "  /Stret:n [A]  stretch pattern image: A)utomatic,X,Y,Z,keep R)atio,adj. P)Siz\n"
         "  /NoRD         no Random Dots; insert parts of pattern insted\n"
         "  /TrueOut      force output image to TARGA type 3 (true color)\n"
         "  /VInc         virtually increase Resolution (for more depth planes)\n"
         "  /Inv          reverse elevations (invert the input image)\n"
         "  /CutOff       cut output image to the size of the input image\n"
         "  /Hidden       enable hidden surface checking (don't know if it helps)\n"
         "  /Double       double output image resolution (for better 3D effect)\n";
}

// The arguments in brackets, so that empty and spaced ones show: "[in] [] [/Inv] ".
inline std::string describeArgs(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& a : args) text += "[" + a + "] ";
  return text;
}
