#pragma once

// Every GNU option beside its twin in the table's spelling: each pair must give the same settings
// and, run, the same bytes. Header-only; the unit test compares the settings, the end-to-end test
// the runs. The names of a height map "in.tga" and an output "out.tga" follow each line unless it
// names its files itself; "pat.tga" is a pattern image.

#include <string>
#include <vector>

struct OptionTwins {
  std::vector<std::string> gnu;
  std::vector<std::string> table;
  bool namesFiles = false;  // the line names the height map and the output itself
};

// clang-format off
inline const std::vector<OptionTwins> kOptionTwins = {
    {{"--pattern=dots"}, {"/PatT:1"}},
    {{"--pattern=bars"}, {"/PatT:2"}},
    {{"--pattern=strokes"}, {"/PatT:3"}},
    {{"--pattern=colour-dots"}, {"/PatT:4"}},
    {{"--pattern=ramp-dots"}, {"/PatT:5"}},
    {{"--pattern=discs"}, {"/PatT:6"}},
    {{"--pattern=soft-discs"}, {"/PatT:7"}},
    {{"--pattern", "7"}, {"/PatT:7"}},
    {{"-p5"}, {"/PatT:5"}},
    {{"-p", "pat.tga"}, {"/PatT:pat.tga"}},
    {{"--pattern=pat.tga", "--stretch=XR"}, {"/PatT:pat.tga", "/Stret:XR"}},
    {{"--strip-width=90"}, {"/PSiz:P90"}},
    {{"--stripes=4"}, {"/PSiz:S4"}},
    {{"--depth=30"}, {"/PUse:30"}},
    {{"--depth=0%"}, {"/PUse:0"}},
    {{"--pattern-position=left"}, {"/PPos:1"}},
    {{"--pattern-position=centre"}, {"/PPos:2"}},
    {{"--pattern-position=right"}, {"/PPos:3"}},
    {{"--density=60"}, {"/Dens:60"}},
    {{"--pattern=discs", "--density=90"}, {"/PatT:6", "/Dens:90"}},
    {{"--seed=42"}, {"/Rand:42"}},
    {{"-s", "42"}, {"/Rand:42"}},
    {{"--focus=none"}, {"/FocP:0"}},
    {{"--focus=above"}, {"/FocP:1"}},
    {{"--focus=inside"}, {"/FocP:2"}},
    {{"--pattern=ramp-dots", "--top-fore=#ff0000", "--bottom-fore=0,0,255"},
     {"/PatT:5", "/TopF:255000000", "/BotF:000000255"}},
    {{"--pattern=strokes", "--top-back=white", "--bottom-back=090060255"},
     {"/PatT:3", "/TopB:255255255", "/BotB:090060255"}},
    {{"--stretch=Z"}, {"/Stret:Z"}},
    {{"--no-random-fill"}, {"/NoRD"}},
    {{"--true-colour"}, {"/TrueOut"}},
    {{"--true-color"}, {"/TrueOut"}},
    {{"--fine"}, {"/VInc"}},
    {{"--invert"}, {"/Inv"}},
    {{"--cross-eyed"}, {"/Inv"}},
    {{"--cut-off"}, {"/CutOff"}},
    {{"--hidden", "--pattern-position=left"}, {"/Hidden", "/PPos:1"}},
    {{"--double"}, {"/Double"}},
    {{"--distance"}, {"/Dist"}},
    {{"--far=12.5"}, {"/Far:12.5"}},
    {{"--distance", "--far", "-3e2"}, {"/Dist", "/Far:-3e2"}},
    {{"--format=png"}, {"/Form:png"}},
    {{"--format=WebP"}, {"/Form:webp"}},
    {{"--form=pam"}, {"/FORM:pam"}},
    // Abbreviated, bundled, and both spellings on one line, the later winning.
    {{"--dens=60", "--no-r", "--cross"}, {"/Dens:60", "/NoRD", "/Inv"}},
    {{"-s7", "-p", "3"}, {"/Rand:7", "/PatT:3"}},
    {{"/PSiz:P90", "--strip-width=50"}, {"/PSiz:P50"}},
    {{"--strip-width=50", "/PSiz:P90"}, {"/PSiz:P90"}},
    {{"--double", "!DOUBLE", "--fine"}, {"/VInc"}},
    // The output as an option, before or after the height map.
    {{"-o", "out.tga", "in.tga"}, {"in.tga", "out.tga"}, true},
    {{"in.tga", "--output=out.tga"}, {"in.tga", "out.tga"}, true},
};
// clang-format on
