// cgfont's BDF fonts as the tools read them: the XLFD name and the
// properties, every glyph's box inside the font's, the spaces, the default
// character and the fonts' notices; and a BDF font read back onto a base image.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "cgfont/notices.h"
#include "font/bdf.h"
#include "font/character_generator.h"
#include "font/font_rom.h"
#include "font/jis_order.h"
#include "support/cgfont_support.h"

namespace {

using cgfont_bdf = cgfont_folder;

// What a BDF file says, line by line, as its readers take it.
struct bdf_record {
  std::string name;
  long encoding = -1;
  int advance = 0;
  std::string swidth; // as written; empty where the glyph has none
  bdf_box box{};
};
struct bdf_file {
  std::vector<std::string> header; // the lines before the properties, COMMENT lines left out
  std::vector<std::string> comments;
  std::map<std::string, std::string> properties; // values as written, strings with their quotes
  std::size_t properties_said = 0;
  std::vector<bdf_record> glyphs;
};

bdf_file parse(const std::string &text) {
  bdf_file f;
  std::istringstream in(text);
  bool in_properties = false;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string key;
    words >> key;
    std::string rest;
    std::getline(words >> std::ws, rest);
    if (key == "COMMENT") {
      f.comments.push_back(line.size() > 8 ? line.substr(8) : "");
    } else if (key == "STARTPROPERTIES") {
      in_properties = true;
      f.properties_said = std::stoul(rest);
    } else if (key == "ENDPROPERTIES") {
      in_properties = false;
    } else if (in_properties) {
      f.properties[key] = rest;
    } else if (key == "STARTCHAR") {
      f.glyphs.push_back({rest, -1, 0, "", {}});
    } else if (key == "ENCODING") {
      f.glyphs.back().encoding = std::stol(rest);
    } else if (key == "DWIDTH") {
      f.glyphs.back().advance = std::stoi(rest);
    } else if (key == "SWIDTH" && !f.glyphs.empty()) {
      f.glyphs.back().swidth = rest;
    } else if (key == "BBX") {
      bdf_box &b = f.glyphs.back().box;
      std::istringstream(rest) >> b.width >> b.height >> b.x >> b.y;
    } else if (f.glyphs.empty()) {
      f.header.push_back(line);
    }
  }
  return f;
}

std::string unquoted(const std::string &value) {
  return value.size() >= 2 && value.front() == '"' ? value.substr(1, value.size() - 2) : value;
}

std::vector<std::string> fields_of(const std::string &xlfd) {
  std::vector<std::string> fields;
  std::size_t at = 1; // past the leading '-'
  while (at <= xlfd.size()) {
    const std::size_t dash = std::min(xlfd.find('-', at), xlfd.size());
    fields.push_back(xlfd.substr(at, dash - at));
    at = dash + 1;
  }
  return fields;
}

std::string header_value(const bdf_file &f, const std::string &key) {
  for (const std::string &line : f.header)
    if (line.rfind(key + " ", 0) == 0)
      return line.substr(key.size() + 1);
  return "";
}

// The three fonts cgfont writes, each as bdftopcf, bdf2psf and xfontsel
// read its name: the fourteen fields of the name are the properties of the
// same names, the point size is the pixel size at the resolution, the
// average width is the one-column cell's in tenths, and every glyph's box
// lies inside the font's box with the advance of its width, and its scalable
// width (SWIDTH, which bdftopcf requires) in thousandths of the height.
// --name names the family, so that two fonts can be installed side by side.
TEST_F(cgfont_bdf, writes_an_xlfd_name_that_agrees_with_the_properties) {
  const std::vector<std::tuple<std::vector<std::string>, int, std::string>> fonts = {
      {{}, 16, "PC98"},
      {{"--wide-ambiguous"}, 16, "PC98 Wide"},
      {{"--8x8"}, 8, "PC98"},
      {{"--name", "My PC98"}, 16, "My PC98"},
      {{"--name", "My PC98", "--wide-ambiguous"}, 16, "My PC98 Wide"},
      {{"--name", "Mine", "--8x8"}, 8, "Mine"}};
  for (const auto &[options, height, family] : fonts) {
    std::vector<std::string> args{"convert", "crafted.rom", "-o", "f.bdf", "--to", "bdf"};
    args.insert(args.end(), options.begin(), options.end());
    const program_result r = cgfont(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const bdf_file f = parse(read_all(dir / "f.bdf"));
    SCOPED_TRACE(family + " " + std::to_string(height));
    EXPECT_EQ(f.properties_said, f.properties.size());
    const std::vector<std::string> fields = fields_of(header_value(f, "FONT"));
    const char *names[] = {"FOUNDRY",          "FAMILY_NAME",     "WEIGHT_NAME", "SLANT",
                           "SETWIDTH_NAME",    "ADD_STYLE_NAME",  "PIXEL_SIZE",  "POINT_SIZE",
                           "RESOLUTION_X",     "RESOLUTION_Y",    "SPACING",     "AVERAGE_WIDTH",
                           "CHARSET_REGISTRY", "CHARSET_ENCODING"};
    ASSERT_EQ(fields.size(), std::size(names));
    for (std::size_t i = 0; i < fields.size(); ++i)
      EXPECT_EQ(fields[i], unquoted(f.properties.at(names[i]))) << names[i];
    EXPECT_EQ(unquoted(f.properties.at("FAMILY_NAME")), family);
    EXPECT_EQ(f.properties.at("PIXEL_SIZE"), std::to_string(height));
    const int point_size = std::stoi(f.properties.at("POINT_SIZE"));
    const int resolution = std::stoi(f.properties.at("RESOLUTION_Y"));
    EXPECT_EQ(std::lround(point_size * resolution / 722.7), height);
    EXPECT_EQ(f.properties.at("AVERAGE_WIDTH"), "80");
    EXPECT_EQ(std::stoi(f.properties.at("FONT_ASCENT")) +
                  std::stoi(f.properties.at("FONT_DESCENT")),
              height);

    bdf_box font_box{};
    std::istringstream(header_value(f, "FONTBOUNDINGBOX")) >> font_box.width >> font_box.height >>
        font_box.x >> font_box.y;
    EXPECT_EQ(font_box.height, height);
    EXPECT_EQ(font_box.y, -std::stoi(f.properties.at("FONT_DESCENT")));
    ASSERT_FALSE(f.glyphs.empty());
    int widest = 0;
    for (const bdf_record &g : f.glyphs) {
      EXPECT_GE(g.box.x, font_box.x) << g.name;
      EXPECT_GE(g.box.y, font_box.y) << g.name;
      EXPECT_LE(g.box.x + g.box.width, font_box.x + font_box.width) << g.name;
      EXPECT_LE(g.box.y + g.box.height, font_box.y + font_box.height) << g.name;
      EXPECT_EQ(g.advance, g.box.width) << g.name;
      EXPECT_EQ(g.swidth, std::to_string(g.advance * 1000 / height) + " 0") << g.name;
      EXPECT_TRUE(g.advance == 8 || (g.advance == 16 && height == 16)) << g.name;
      widest = std::max(widest, g.advance);
    }
    EXPECT_EQ(font_box.width, widest);
  }
}

// The names FontForge's validation takes, and the default character: the
// geta mark where the image draws it, else the space.
TEST(cgfont_bdf_text, names_glyphs_as_the_glyph_list_does) {
  const bdf_font font{"T", 16, 2, 8, "c", ""};
  const std::vector<bdf_glyph> glyphs = {{U' ', 8, 16, {}},
                                         {U'\u00A5', 8, 16, {}},
                                         {U'\u3013', 16, 16, {}},
                                         {U'\U00020B9F', 16, 16, {}}};
  const bdf_file f = parse(bdf_text(font, glyphs));
  ASSERT_EQ(f.glyphs.size(), 4u);
  EXPECT_EQ(f.glyphs[0].name, "uni0020");
  EXPECT_EQ(f.glyphs[1].name, "uni00A5");
  EXPECT_EQ(f.glyphs[2].name, "uni3013");
  EXPECT_EQ(f.glyphs[3].name, "u20B9F");
  EXPECT_EQ(f.glyphs[3].encoding, 0x20B9F);
  EXPECT_EQ(f.properties.at("DEFAULT_CHAR"), "12307");
  EXPECT_EQ(parse(bdf_text(font, {glyphs[0], glyphs[1]})).properties.at("DEFAULT_CHAR"), "32");
  // A quote in a string property is written twice, as BDF 2.1 has it.
  EXPECT_EQ(parse(bdf_text({"T", 16, 2, 8, "a \"b\"", ""}, glyphs)).properties.at("COPYRIGHT"),
            "\"a \"\"b\"\"\"");
}

// The spaces are glyphs, blank and as wide as a terminal gives them, though
// the built-in image leaves their cells blank; FreeType reads them so.
TEST_F(cgfont_bdf, holds_the_spaces_at_their_widths) {
  for (const char *option : {"--wide-ambiguous", "--8x8"}) {
    ASSERT_EQ(cgfont({"convert", "-o", "f.bdf", "--to", "bdf", option}).status, 0);
    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face;
    ASSERT_EQ(FT_New_Face(library, (dir / "f.bdf").c_str(), 0, &face), 0);
    for (const auto &[c, width] : {std::pair{U' ', 8}, {U'\u3000', 16}}) {
      if (width > face->available_sizes[0].height)
        continue;
      const FT_UInt index = FT_Get_Char_Index(face, c);
      ASSERT_NE(index, 0u) << option << " " << static_cast<unsigned>(c);
      ASSERT_EQ(FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO), 0);
      EXPECT_EQ(face->glyph->advance.x >> 6, width);
      const FT_Bitmap &b = face->glyph->bitmap;
      for (unsigned y = 0; y < b.rows; ++y)
        for (int x = 0; x < b.pitch; ++x)
          EXPECT_EQ(b.buffer[y * b.pitch + x], 0) << option << " " << static_cast<unsigned>(c);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
  }
}

std::string bdf_property(const std::filesystem::path &path, const char *name) {
  FT_Library library;
  FT_Init_FreeType(&library);
  FT_Face face;
  std::string value = "(no font)";
  if (FT_New_Face(library, path.c_str(), 0, &face) == 0) {
    BDF_PropertyRec p;
    value = "(none)";
    if (FT_Get_BDF_Property(face, name, &p) == 0)
      value = p.type == BDF_PROPERTY_TYPE_ATOM ? std::string(p.u.atom ? p.u.atom : "")
                                               : std::to_string(p.u.integer);
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return value;
}

// The built-in image's fonts carry the notices of the fonts it is made
// from, as efont's licence asks; an image of the user's does not.
TEST_F(cgfont_bdf, carries_the_notices_of_the_built_in_images_fonts) {
  const font_notices &notices = builtin_image_notices();
  EXPECT_EQ(notices.copyright.rfind("Copyright (c) 2000-2004 /efont/", 0), 0u) << notices.copyright;
  for (const char c : notices.copyright)
    EXPECT_TRUE(c >= 0x20 && c < 0x7F) << notices.copyright;
  for (const char *part : {"Yasuyuki Furukawa", "Koichi Yasuoka", "Num Kadoma",
                           "Redistribution and use in source and binary forms",
                           "\nTHESE FONTS ARE PROVIDED \"AS IS\" WITHOUT WARRANTY.\n",
                           "CONTRIBUTORS ``AS IS'' AND\n", "IF ADVISED OF THE POSSIBILITY"})
    EXPECT_NE(notices.text.find(part), std::string::npos) << part;
  EXPECT_EQ(notices.text.find("\n>"), std::string::npos);
  EXPECT_EQ(notices.text.find("-->"), std::string::npos);

  for (const std::vector<std::string> &options :
       {std::vector<std::string>{}, {"--wide-ambiguous"}, {"--8x8"}}) {
    std::vector<std::string> args{"convert", "-o", "f.bdf", "--to", "bdf"};
    args.insert(args.end(), options.begin(), options.end());
    ASSERT_EQ(cgfont(args).status, 0);
    EXPECT_EQ(bdf_property(dir / "f.bdf", "COPYRIGHT"), notices.copyright);
    std::string comment;
    for (const std::string &line : parse(read_all(dir / "f.bdf")).comments)
      comment += line + "\n";
    EXPECT_EQ(comment, notices.text);
  }
  ASSERT_EQ(cgfont({"convert", "crafted.rom", "-o", "f.bdf", "--to", "bdf"}).status, 0);
  EXPECT_EQ(bdf_property(dir / "f.bdf", "COPYRIGHT").find("efont"), std::string::npos);
  EXPECT_TRUE(parse(read_all(dir / "f.bdf")).comments.empty());
}

// The geta mark stands for what the font lacks, where the image draws it.
TEST_F(cgfont_bdf, takes_the_geta_mark_as_the_default_character) {
  ASSERT_EQ(cgfont({"convert", "crafted.rom", "-o", "f.bdf", "--to", "bdf"}).status, 0);
  EXPECT_EQ(bdf_property(dir / "f.bdf", "DEFAULT_CHAR"), "12307");
  std::vector<unsigned char> no_geta = crafted;
  std::fill_n(no_geta.begin() + font_rom_cell_offset(0x22, 0x2E), 32, 0);
  file("no_geta.rom", std::string(no_geta.begin(), no_geta.end()));
  ASSERT_EQ(cgfont({"convert", "no_geta.rom", "-o", "f.bdf", "--to", "bdf"}).status, 0);
  EXPECT_EQ(bdf_property(dir / "f.bdf", "DEFAULT_CHAR"), "32");
}

} // namespace

namespace {

using cgfont_bdf_input = cgfont_folder;

// A font of the glyphs given, each "NAME ENCODING DWIDTH W H X Y" and its
// rows, 14 dots above the baseline and 2 below unless header says otherwise.
std::string small_bdf(const std::vector<std::pair<std::string, std::vector<std::string>>> &glyphs,
                      const std::string &header = "FONTBOUNDINGBOX 16 16 0 -2\n"
                                                  "STARTPROPERTIES 4\nFONT_ASCENT 14\n"
                                                  "FONT_DESCENT 2\nCHARSET_REGISTRY \"ISO10646\"\n"
                                                  "CHARSET_ENCODING \"1\"\nENDPROPERTIES\n") {
  std::string text = "STARTFONT 2.1\n" + header + "CHARS " + std::to_string(glyphs.size()) + "\n";
  for (const auto &[line, rows] : glyphs) {
    std::istringstream words(line);
    std::string name, encoding, advance, w, h, x, y;
    words >> name >> encoding >> advance >> w >> h >> x >> y;
    text += "STARTCHAR " + name + "\nENCODING " + encoding + "\nSWIDTH 500 0\nDWIDTH " + advance +
            " 0\nBBX " + w + " " + h + " " + x + " " + y + "\nBITMAP\n";
    for (const std::string &row : rows)
      text += row + "\n";
    text += "ENDCHAR\n";
  }
  return text + "ENDFONT\n";
}

std::size_t held_cells_of_16_dots() {
  std::size_t count = 0;
  for (const cell_set set : all_sets())
    if (set != ank8_set)
      for (const std::uint16_t code : codes_of(set))
        count += held_character(code) != 0;
  return count;
}

// Each glyph goes where its box and the font's ascent put it; what the font
// does not hold, or holds at another width, keeps the base's pattern; the
// message counts both and names what went into no cell.
TEST_F(cgfont_bdf_input, puts_each_glyph_into_the_cells_of_its_character) {
  file("t.bdf", small_bdf({{"A 65 8 3 2 2 5", {"A0", "40"}},
                           {"fullwidth_A 65313 16 16 1 0 -2", {"8001"}},
                           {"uni0100 256 8 1 1 0 0", {"80"}},
                           {"B16 66 16 1 1 0 0", {"80"}},
                           {"unencoded -1 8 1 1 0 0", {"80"}}}));
  const program_result r =
      cgfont({"convert", "--bdf", "t.bdf", "--base", "crafted.rom", "-o", "t.rom", "--to", "rom"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "cgfont: t.bdf: 2 cells from the font, " +
                       std::to_string(held_cells_of_16_dots() - 2) +
                       " from crafted.rom\n"
                       "cgfont: t.bdf: 3 glyphs went into no cell: uni0100 (no cell holds "
                       "U+0100), B16 (16 dots wide; the cells of U+0042 are 8), unencoded (no "
                       "code)\n");
  const font_image made = image_of(bytes_of("t.rom"));
  // The box's top row is 14 - (5 + 2) rows below the cell's top, its left
  // column 2 dots in.
  cell_dots a{8, 16, {}};
  a.rows[7] = 0x2800;
  a.rows[8] = 0x1000;
  EXPECT_EQ(shown(cell_dots_of(made, 0x8041)), shown(a));
  cell_dots fullwidth_a{16, 16, {}};
  fullwidth_a.rows[15] = 0x8001;
  EXPECT_EQ(shown(cell_dots_of(made, 0x2341)), shown(fullwidth_a));
  // Every other byte is the base's, 2941h's A (another form of it) too.
  font_image expected = image_of(crafted);
  put_cell_dots(expected, 0x8041, a);
  put_cell_dots(expected, 0x2341, fullwidth_a);
  EXPECT_TRUE(made.bytes == expected.bytes);
}

// A font that is not whole, not a BDF, of other codes or another size, or
// with a glyph that does not fit its cell: the line and the fault, status 2,
// and no file.
TEST_F(cgfont_bdf_input, refuses_a_font_it_cannot_take_naming_the_line) {
  const std::string a = small_bdf({{"A 65 8 8 16 0 -2", std::vector<std::string>(16, "81")}});
  const auto replaced = [&](const std::string &from, const std::string &to) {
    std::string text = a;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  // text made a font of the JIS registry given, with from replaced by to.
  const auto replaced_jis = [](std::string text, const std::string &from, const std::string &to,
                               const std::string &registry = "JISX0208.1983") {
    const std::string unicode = "\"ISO10646\"\nCHARSET_ENCODING \"1\"";
    text.replace(text.find(unicode), unicode.size(),
                 "\"" + registry + "\"\nCHARSET_ENCODING \"0\"");
    if (!from.empty())
      text.replace(text.find(from), from.size(), to);
    return text;
  };
  struct refusal_case {
    const char *what;
    std::string bdf, why;
  };
  const std::vector<refusal_case> cases = {
      {"empty", "", "line 1: not a BDF font (it is empty)"},
      {"another format", "P4\n8 8\n", "line 1: not a BDF font (it begins with no STARTFONT)"},
      {"cut short", a.substr(0, a.find("ENDCHAR")), "line 32: the font ends before its ENDFONT"},
      {"no ENDCHAR", replaced("ENDCHAR\n", ""),
       "line 32: glyph A: its bitmap has more rows than its BBX says, or no ENDCHAR"},
      {"a row short", replaced("81\nENDCHAR", "ENDCHAR"),
       "line 31: glyph A: its bitmap has fewer rows than its BBX says"},
      {"not hex", replaced("81\nENDCHAR", "8G\nENDCHAR"),
       "line 31: glyph A: a bitmap row is not hex digits"},
      {"odd digits", replaced("81\nENDCHAR", "810\nENDCHAR"),
       "line 31: glyph A: a bitmap row is not two hex digits for each 8 dots of its BBX"},
      {"a dot past the box", replaced("BBX 8 16 0 -2", "BBX 7 16 0 -2"),
       "line 16: glyph A: a bitmap row has dots past its BBX's width"},
      {"no BBX", replaced("BBX 8 16 0 -2\n", ""),
       "line 14: glyph A: BITMAP comes before its DWIDTH and BBX"},
      {"a broken BBX", replaced("BBX 8 16 0 -2", "BBX 8 16 0"),
       "line 14: glyph A: BBX is not the four numbers of a box"},
      {"a code past Unicode", replaced("ENCODING 65", "ENCODING 1114112"),
       "line 11: glyph A: ENCODING is not a Unicode code point or -1"},
      {"CHARS wrong", replaced("CHARS 1", "CHARS 2"),
       "line 33: ENDFONT after 1 glyph where CHARS says 2"},
      {"CHARS wrong the other way", replaced("CHARS 1", "CHARS 0"),
       "line 33: ENDFONT after 1 glyph where CHARS says 0"},
      {"no ENDPROPERTIES", replaced("ENDPROPERTIES\n", ""),
       "line 8: CHARS among the properties: the STARTPROPERTIES of line 3 has no ENDPROPERTIES"},
      {"no ENDPROPERTIES, and the font cut short", a.substr(0, a.find("ENDPROPERTIES")),
       "line 8: the font ends among its properties: the STARTPROPERTIES of line 3 has no "
       "ENDPROPERTIES"},
      {"lines ended by CR alone",
       [&] {
         std::string text = a;
         std::replace(text.begin(), text.end(), '\n', '\r');
         return text;
       }(),
       "line 1: the lines end in CR alone: only LF and CR LF line ends are taken"},
      {"lines ended by CR alone, longer than a line may be",
       [&] {
         std::string text = a + std::string(70000, '\n');
         std::replace(text.begin(), text.end(), '\n', '\r');
         return text;
       }(),
       "line 1: the lines end in CR alone: only LF and CR LF line ends are taken"},
      {"junk after ENDFONT", a + "\n" + std::string(2000, '\x7F'),
       "line 35: more after ENDFONT: a BDF file holds one font and nothing after it"},
      {"a second font", a + a,
       "line 34: more after ENDFONT: a BDF file holds one font and nothing after it"},
      {"a misspelt keyword", replaced("DWIDTH 8 0", std::string("DWI\0TH 8 0", 10)),
       "line 15: glyph A: BITMAP comes before its DWIDTH and BBX (line 13 has DWI?TH, no BDF "
       "keyword)"},
      {"a misspelt keyword in the header", replaced("FONTBOUNDINGBOX", "FONTBOUNDINGBX"),
       "line 9: the glyphs begin before the font's FONTBOUNDINGBOX (line 2 has FONTBOUNDINGBX, "
       "no BDF keyword)"},
      {"a glyph left of its cell", replaced("BBX 8 16 0 -2", "BBX 8 16 -1 -2"),
       "line 10: glyph A: 8 dots wide from column -1: wider than its 8-dot cell 8041h"},
      {"a row short of its box's width", small_bdf({{"uniFF21 65313 16 16 1 0 -2", {"80"}}}),
       "line 16: glyph uniFF21: a bitmap row is not two hex digits for each 8 dots of its BBX"},
      {"no bounding box", replaced("FONTBOUNDINGBOX 16 16 0 -2\n", ""),
       "line 8: the glyphs begin before the font's FONTBOUNDINGBOX"},
      {"Korean codes",
       replaced("\"ISO10646\"\nCHARSET_ENCODING \"1\"", "\"KSC5601.1987\"\nCHARSET_ENCODING \"0\""),
       "line 9: a font of KSC5601.1987-0: only Unicode (ISO10646-1) and JIS (JISX0208.1978, "
       ".1983 or .1990-0, JISX0201.1976-0) fonts are taken"},
      {"JIS codes in their EUC form",
       replaced("\"ISO10646\"\nCHARSET_ENCODING \"1\"",
                "\"JISX0208.1983\"\nCHARSET_ENCODING \"1\""),
       "line 9: a font of JISX0208.1983-1: only Unicode (ISO10646-1) and JIS (JISX0208.1978, "
       ".1983 or .1990-0, JISX0201.1976-0) fonts are taken"},
      {"twelve dots high",
       replaced("FONT_ASCENT 14\nFONT_DESCENT 2", "FONT_ASCENT 12\nFONT_DESCENT 0"),
       "a font 12 dots high (ascent 12, descent 0): the image's cells are 16 high, its 8x8 set's "
       "8"},
      {"a code twice", small_bdf({{"A 65 8 1 1 0 0", {"80"}}, {"A2 65 8 1 1 0 0", {"80"}}}),
       "line 19: glyph A2: U+0041 again (first at line 11)"},
      {"a JIS X 0208 code past two bytes", replaced_jis(a, "ENCODING 65", "ENCODING 65536"),
       "line 11: glyph A: ENCODING is not a JIS X 0208 code or -1"},
      {"a JIS X 0201 code past a byte",
       replaced_jis(a, "ENCODING 65", "ENCODING 256", "JISX0201.1976"),
       "line 11: glyph A: ENCODING is not a JIS X 0201 code or -1"},
      {"a JIS code twice",
       replaced_jis(small_bdf({{"A 9250 8 1 1 0 0", {"80"}}, {"A2 9250 8 1 1 0 0", {"80"}}}), "",
                    ""),
       "line 19: glyph A2: code 2422h again (first at line 11)"},
      {"JIS X 0208 eight dots high",
       replaced_jis(a, "FONT_ASCENT 14\nFONT_DESCENT 2", "FONT_ASCENT 8\nFONT_DESCENT 0"),
       "a JIS X 0208 font 8 dots high: its cells are 16 high"},
      {"wider than its cell", replaced("BBX 8 16 0 -2", "BBX 8 16 1 -2"),
       "line 10: glyph A: 8 dots wide from column 1: wider than its 8-dot cell 8041h"},
      {"taller than its cell", replaced("BBX 8 16 0 -2", "BBX 8 16 0 -1"),
       "line 10: glyph A: 16 rows from row -1: taller than its 16-row cell 8041h"},
      {"a wide glyph in a wide cell, too wide",
       small_bdf({{"uniFF21 65313 16 17 16 0 -2", std::vector<std::string>(16, "000000")}}),
       "line 10: glyph uniFF21: 17 dots wide from column 0: wider than its 16-dot cell 2341h"},
      {"a name that would forge a line",
       replaced("STARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 16 0 -2",
                "STARTCHAR A\rcgfont: done\x1b[2K\nENCODING 65\nSWIDTH 500 0\nDWIDTH 8 0\n"
                "BBX 8 16 1 -2"),
       "line 10: glyph A?cgfont: done?[2K: 8 dots wide from column 1: wider than its 8-dot cell "
       "8041h"},
      {"nothing the image holds", small_bdf({{"uni0100 256 8 1 1 0 0", {"80"}}}),
       "none of its glyphs goes into a cell of the image"},
      {"a line too long", a + std::string(70000, 'x') + "\n",
       "line 34: a line longer than 65536 bytes"},
  };
  for (const refusal_case &c : cases) {
    file("t.bdf", c.bdf);
    const program_result r = cgfont({"convert", "--bdf", "t.bdf", "-o", "t.rom", "--to", "rom"});
    EXPECT_EQ(r.status, 2) << c.what;
    EXPECT_EQ(r.err, "cgfont: t.bdf: " + c.why + "\n") << c.what;
    EXPECT_FALSE(std::filesystem::exists(dir / "t.rom")) << c.what;
  }
  // An endless file is refused at its first long line, not read to its end.
  const program_result endless =
      cgfont({"convert", "--bdf", "/dev/zero", "-o", "t.rom", "--to", "rom"});
  EXPECT_EQ(endless.status, 2);
  EXPECT_EQ(endless.err, "cgfont: /dev/zero: line 1: a line longer than 65536 bytes\n");
}

// What --to bdf writes of an image comes back without the image, every
// served cell of it, blank or not: of one inked in every byte, of one with
// blank cells where the built-in image has ink, of the built-in image, and
// the 8x8 fonts of each. Where the 8x8 set's backslash (00FCh) is blank, its
// font's U+005C stands in for it with 5Ch's yen sign and goes back only to
// 5Ch. Nothing is left over.
TEST_F(cgfont_bdf_input, takes_its_own_bdf_back_without_the_image) {
  // Blank where the built-in image draws: the 8x8 backslash, ∩ of row 22h
  // (before NEC's in row 2Dh), the 8x16 ¥ (before row 29h's) and 纊.
  font_image blanks = image_of(crafted);
  for (const std::uint16_t code : {0x00FC, 0x2240, 0x805C, 0x7921})
    put_cell_dots(blanks, code,
                  cell_dots{code == 0x00FC   ? 8
                            : code == 0x805C ? 8
                                             : 16,
                            code == 0x00FC ? 8 : 16,
                            {}});
  file("blanks.rom", std::string(blanks.bytes.begin(), blanks.bytes.end()));
  const std::vector<std::vector<std::string>> cases = {
      {"convert", "crafted.rom", "-o", "f.bdf", "--to", "bdf"},
      {"convert", "crafted.rom", "-o", "f.bdf", "--to", "bdf", "--wide-ambiguous"},
      {"convert", "crafted.rom", "-o", "f.bdf", "--to", "bdf", "--8x8"},
      {"convert", "blanks.rom", "-o", "f.bdf", "--to", "bdf"},
      {"convert", "blanks.rom", "-o", "f.bdf", "--to", "bdf", "--8x8"},
      {"convert", "-o", "f.bdf", "--to", "bdf"},
      {"convert", "-o", "f.bdf", "--to", "bdf", "--8x8"}};
  for (const std::vector<std::string> &to_bdf : cases) {
    const std::string what = to_bdf[1] + (to_bdf.size() > 7 ? " " + to_bdf.back() : "");
    ASSERT_EQ(cgfont(to_bdf).status, 0) << what;
    const program_result back = cgfont({"convert", "--bdf", "f.bdf", "-o", "back", "--to", "rom"});
    ASSERT_EQ(back.status, 0) << what << back.err;
    EXPECT_EQ(back.err.find("went into no cell"), std::string::npos) << what << back.err;
    const bool ank8 = to_bdf.back() == "--8x8";
    const font_image original = to_bdf[1] == "crafted.rom"  ? image_of(crafted)
                                : to_bdf[1] == "blanks.rom" ? blanks
                                                            : builtin_font_image();
    const font_image made = image_of(bytes_of("back"));
    for (const cell_set set : all_sets()) {
      if (ank8 && set != ank8_set)
        continue;
      for (const std::uint16_t code : codes_of(set))
        ASSERT_EQ(shown(cell_dots_of(made, code)), shown(cell_dots_of(original, code)))
            << what << ": " << std::hex << code;
    }
  }
  // Every served cell of the crafted image, none from the built-in image.
  ASSERT_EQ(cgfont({"convert", "crafted.rom", "-o", "f.bdf", "--to", "bdf"}).status, 0);
  EXPECT_EQ(cgfont({"convert", "--bdf", "f.bdf", "-o", "back", "--to", "rom"}).err,
            "cgfont: f.bdf: 9160 cells from the font, 0 from the built-in image\n");
}

// A glyph at a cell's private code point goes into exactly that cell, also
// where FontForge wrote it with no code but its name; a copy that the BDF
// writer names after another glyph goes where that one goes; a character's
// JIS form goes where its code page 932 form does.
TEST_F(cgfont_bdf_input, places_glyphs_by_their_private_code_points_and_copies) {
  const std::vector<std::string> rows(16, "80");
  file("t.bdf", small_bdf({{"uni00A5.uni005C 92 8 8 16 0 -2", rows},
                           {"uni301C 12316 16 16 1 0 -2", {"8001"}},
                           {"uF0041 983105 8 8 1 0 13", {"FF"}},
                           {"uF2A7E -1 8 8 1 0 -2", {"C0"}},
                           {"uF7621 1013281 16 16 1 0 13", {"FFFF"}},
                           {"uF7D21 1015073 16 16 1 0 13", {"FFFF"}},
                           {"uF2120 991520 16 16 1 0 13", {"FFFF"}}}));
  const program_result r =
      cgfont({"convert", "--bdf", "t.bdf", "--base", "crafted.rom", "-o", "t.rom", "--to", "rom"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Five cells, two of them holding no character of the 16-dot sets; row 7Dh
  // is not in a dump, and column 20h of a row is no code.
  EXPECT_EQ(
      r.err,
      "cgfont: t.bdf: 5 cells from the font, " + std::to_string(held_cells_of_16_dots() - 3) +
          " from crafted.rom\n"
          "cgfont: t.bdf: 2 glyphs went into no cell: uF7D21 (no cell holds U+F7D21), uF2120 (no "
          "cell holds U+F2120)\n");
  const font_image made = image_of(bytes_of("t.rom"));
  font_image expected = image_of(crafted);
  const auto dots = [](int width, int height, std::vector<std::pair<int, std::uint16_t>> inked) {
    cell_dots p{width, height, {}};
    for (const auto &[y, row] : inked)
      p.rows[y] = row;
    return p;
  };
  std::vector<std::pair<int, std::uint16_t>> bar;
  for (int y = 0; y < 16; ++y)
    bar.push_back({y, 0x8000});
  put_cell_dots(expected, 0x805C, dots(8, 16, bar));             // where ¥ goes, not 80FCh
  put_cell_dots(expected, 0x2141, dots(16, 16, {{15, 0x8001}})); // ～
  put_cell_dots(expected, 0x0041, dots(8, 8, {{0, 0xFF00}}));    // the 8x8 set's A
  put_cell_dots(expected, 0x2A7E, dots(8, 16, {{15, 0xC000}}));  // the 8-dot ポ
  put_cell_dots(expected, 0x7621, dots(16, 16, {{0, 0xFFFF}}));  // a user-defined character
  for (const std::uint16_t code : {0x805C, 0x80FC, 0x2141, 0x0041, 0x8041, 0x2A7E, 0x2577, 0x7621})
    EXPECT_EQ(shown(cell_dots_of(made, code)), shown(cell_dots_of(expected, code)))
        << std::hex << code;
  EXPECT_TRUE(made.bytes == expected.bytes);
}

// What other writers put in a font is taken: CR LF line ends, keywords this
// reader has no use for (BDF 2.2's METRICSSET and SWIDTH1, an editor's own),
// and a DOS editor's Ctrl-Z after ENDFONT; the glyph goes in as without them.
TEST_F(cgfont_bdf_input, takes_what_other_writers_put_in_a_font) {
  const std::string plain = small_bdf({{"A 65 8 8 1 0 5", {"FF"}}});
  std::string other = plain;
  other.replace(other.find("FONTBOUNDINGBOX"), 0, "METRICSSET 0\nXEDITOR_STATE 1 2\n");
  other.replace(other.find("DWIDTH"), 0, "SWIDTH1 0 0\nXGLYPH_NOTE kept\n");
  std::string crlf;
  for (const char c : other)
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  crlf += "\x1A";
  file("plain.bdf", plain);
  file("other.bdf", crlf);
  for (const char *font : {"plain.bdf", "other.bdf"}) {
    const program_result r = cgfont({"convert", "--bdf", font, "--base", "crafted.rom", "-o",
                                     std::string(font) + ".rom", "--to", "rom"});
    EXPECT_EQ(r.status, 0) << font << ": " << r.err;
  }
  EXPECT_EQ(read_all(dir / "other.bdf.rom"), read_all(dir / "plain.bdf.rom"));
}

// What --to bdf writes of an image, read back onto that image, gives it byte
// for byte: a dump, a bitmap, the forms that --wide-ambiguous takes, the 8x8
// set; through a file or a pipe.
TEST_F(cgfont_bdf_input, takes_its_own_bdf_back_onto_the_image_it_came_from) {
  file("builtin.rom", std::string(cgdots_font_image, cgdots_font_image + font_rom_size));
  file("crafted.bmp", font_bitmap_of(crafted.data()));
  for (const std::string image : {"builtin.rom", "crafted.rom", "crafted.bmp"})
    for (const std::vector<std::string> &options :
         {std::vector<std::string>{}, {"--wide-ambiguous"}, {"--8x8"}}) {
      const bool bitmap = image.ends_with(".bmp");
      if (bitmap && !options.empty())
        continue;
      const std::string to = bitmap ? "bmp" : "rom";
      std::vector<std::string> args{"convert", image, "-o", "f.bdf", "--to", "bdf"};
      args.insert(args.end(), options.begin(), options.end());
      ASSERT_EQ(cgfont(args).status, 0);
      ASSERT_EQ(cgfont({"convert", image, "-o", "direct", "--to", to}).status, 0);
      const program_result back =
          cgfont({"convert", "--bdf", "f.bdf", "--base", image, "-o", "back", "--to", to});
      ASSERT_EQ(back.status, 0) << back.err;
      EXPECT_TRUE(read_all(dir / "back") == read_all(dir / "direct"))
          << image << " " << (options.empty() ? "" : options[0]);
    }
  const program_result piped = run_program({CGFONT_BINARY, "convert", "--bdf", "/dev/stdin",
                                            "--base", "crafted.rom", "-o", "back", "--to", "rom"},
                                           {.input = read_all(dir / "f.bdf"), .dir = dir.string()});
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_TRUE(bytes_of("back") == crafted);
}

// --- JIS-encoded fonts ---------------------------------------------------

// The Unicode character of a JIS X 0208 code as glibc's EUC-JP converter,
// which follows the 1990 order, reads it; 0 for none.
char32_t unicode_of_jis_1990(unsigned code) {
  const iconv_t converter = iconv_open("UTF-32LE", "EUC-JP");
  char euc[2] = {static_cast<char>(code >> 8 | 0x80), static_cast<char>((code & 0xFF) | 0x80)};
  char32_t c = 0;
  char *in = euc, *out = reinterpret_cast<char *>(&c);
  std::size_t in_left = 2, out_left = sizeof c;
  const std::size_t result = iconv(converter, &in, &in_left, &out, &out_left);
  iconv_close(converter);
  return result == static_cast<std::size_t>(-1) ? 0 : c;
}

// Every kanji of the 1990 order goes to the cells that hold its character
// in the machine's 1978 order (the cell table, written from the fonts the
// image is made from), or to none where the machine holds another form.
TEST(jis_order, puts_every_later_kanji_where_the_1978_order_holds_it) {
  for (const jis_order order : {jis_order::jis_1983, jis_order::jis_1990})
    for (unsigned row = 0x30; row <= 0x74; ++row)
      for (unsigned column = 0x21; column <= 0x7E; ++column) {
        const unsigned code = row << 8 | column;
        const char32_t c = unicode_of_jis_1990(code);
        if (!c)
          continue;
        const jis_cells cells = jis_1978_cells(static_cast<std::uint16_t>(code), order);
        for (unsigned i = 0; i < cells.count; ++i)
          EXPECT_EQ(held_character(cells.codes[i]), c) << std::hex << code;
        if (cells.count == 0) {
          EXPECT_NE(held_character(static_cast<std::uint16_t>(code)), c) << std::hex << code;
        }
      }
  EXPECT_EQ(jis_1978_cells(0x3033, jis_order::jis_1978).codes[0], 0x3033);
}

// A JIS-encoded font puts each glyph at the cell of its code: JIS X 0201
// in the one-byte set, JIS X 0208 in the machine's order, exchanged back
// from the later orders; the report says which order was read. Each font
// also holds あ (2422h), whose cell is the same in every order.
TEST_F(cgfont_bdf_input, puts_a_jis_encoded_font_at_its_codes_in_the_machines_order) {
  const auto header = [](const std::string &registry) {
    return "FONTBOUNDINGBOX 16 16 0 -2\nSTARTPROPERTIES 4\nFONT_ASCENT 14\nFONT_DESCENT 2\n"
           "CHARSET_REGISTRY \"" +
           registry + "\"\nCHARSET_ENCODING \"0\"\nENDPROPERTIES\n";
  };
  struct jis_case {
    const char *registry;
    std::string glyph;           // "NAME ENCODING DWIDTH W H X Y"
    std::vector<unsigned> cells; // where it goes
    std::string order;           // what the report says of the order read
    std::string unplaced = "";
  };
  const std::string of_1978 = "JIS X 0208 codes in the 1978 order, the machine's own";
  const std::string of_1983 =
      "JIS X 0208 codes in the 1983 order, put into the machine's 1978 order";
  const std::string of_1990 =
      "JIS X 0208 codes in the 1990 order, put into the machine's 1978 order";
  const std::string of_0201 = "JIS X 0201 codes, in the one-byte set";
  const std::vector<jis_case> cases = {
      {"JISX0208.1978", "kanji 12339 16 16 16 0 -2", {0x3033}, of_1978},
      {"JISX0208.1983", "kanji 12339 16 16 16 0 -2", {0x724D}, of_1983},
      {"JISX0208.1983", "kanji 29261 16 16 16 0 -2", {0x3033}, of_1983},
      // Machines made since 1983 hold it at 7421h as well.
      {"JISX0208.1983", "moved 29729 16 16 16 0 -2", {0x3646, 0x7421}, of_1983},
      {"JISX0208.1983",
       "new 13894 16 16 16 0 -2",
       {},
       of_1983,
       "new (3646h: a form the machine does not hold)"},
      {"JISX0208.1990", "kanji 12339 16 16 16 0 -2", {0x724D}, of_1990},
      {"JISX0208.1990", "added 29733 16 16 16 0 -2", {0x7425}, of_1990},
      {"JISX0208.1983", "past 32289 16 16 16 0 -2", {}, of_1983, "past (no cell at 7E21h)"},
      {"JISX0201.1976", "A 65 8 8 16 0 -2", {0x8041}, of_0201},
      {"JISX0201.1976", "kana 177 8 8 16 0 -2", {0x80B1}, of_0201},
  };
  std::size_t cells = 0;
  for (const cell_set set : all_sets())
    if (set != ank8_set)
      cells += codes_of(set).size();
  for (const jis_case &c : cases) {
    SCOPED_TRACE(std::string(c.registry) + " " + c.glyph);
    const bool one_byte = std::string(c.registry) == "JISX0201.1976";
    std::vector<std::pair<std::string, std::vector<std::string>>> glyphs = {
        {c.glyph, std::vector<std::string>(16, one_byte ? "81" : "8001")}};
    if (!one_byte)
      glyphs.push_back({"a 9250 16 16 16 0 -2", std::vector<std::string>(16, "FFFF")});
    file("t.bdf", small_bdf(glyphs, header(c.registry)));
    const program_result r = cgfont(
        {"convert", "--bdf", "t.bdf", "--base", "crafted.rom", "-o", "t.rom", "--to", "rom"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::size_t placed = c.cells.size() + !one_byte;
    EXPECT_EQ(r.err, "cgfont: t.bdf: " + c.order + "\ncgfont: t.bdf: " + std::to_string(placed) +
                         (placed == 1 ? " cell" : " cells") + " from the font, " +
                         std::to_string(cells - placed) + " from crafted.rom\n" +
                         (c.unplaced.empty()
                              ? ""
                              : "cgfont: t.bdf: 1 glyph went into no cell: " + c.unplaced + "\n"));
    font_image expected = image_of(crafted);
    const auto put = [&](unsigned code, std::uint16_t row) {
      cell_dots dots = cell_dots_of(expected, static_cast<std::uint16_t>(code));
      dots.rows.fill(row);
      put_cell_dots(expected, static_cast<std::uint16_t>(code), dots);
    };
    for (const unsigned cell : c.cells)
      put(cell, one_byte ? 0x8100 : 0x8001);
    if (!one_byte)
      put(0x2422, 0xFFFF);
    EXPECT_TRUE(bytes_of("t.rom") == expected.bytes);
  }

  // A JIS X 0201 font 8 dots high goes into the 8x8 set.
  file("t.bdf", small_bdf({{"A 65 8 8 8 0 0", std::vector<std::string>(8, "81")}},
                          "FONTBOUNDINGBOX 8 8 0 0\nSTARTPROPERTIES 4\nFONT_ASCENT 8\n"
                          "FONT_DESCENT 0\nCHARSET_REGISTRY \"JISX0201.1976\"\n"
                          "CHARSET_ENCODING \"0\"\nENDPROPERTIES\n"));
  const program_result r =
      cgfont({"convert", "--bdf", "t.bdf", "--base", "crafted.rom", "-o", "t.rom", "--to", "rom"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "cgfont: t.bdf: " + of_0201 + "\ncgfont: t.bdf: 1 cell from the font, " +
                       std::to_string(codes_of(ank8_set).size() - 1) + " from crafted.rom\n");
  std::vector<unsigned char> expected = crafted;
  std::fill_n(expected.begin() + font_rom_ank8_offset + 8 * 0x41, 8, 0x81);
  EXPECT_TRUE(bytes_of("t.rom") == expected);
}

// Shinonome's fonts as Debian ships them (PCF, made BDF by pcf2bdf): the
// kanji font says JISX0208.1983 and is read in that order, the one-byte
// font JISX0201.1976. The built-in image's kanji were taken from the same
// font by Unicode, so its rows 30h-73h are the oracle of where each kanji
// belongs; and the image made goes out as a Unicode BDF font and back.
TEST_F(cgfont_bdf_input, takes_shinonomes_jis_encoded_fonts_through_and_back) {
  for (const std::string font : {"shnmk16", "shnm8x16r"}) {
    const program_result made =
        run_program({CGDOTS_PCF2BDF, "-o", (dir / (font + ".bdf")).string(),
                     std::string(CGDOTS_X11_FONT_DIR) + "/" + font + ".pcf.gz"});
    ASSERT_EQ(made.status, 0) << made.err;
  }
  file("builtin.rom", std::string(cgdots_font_image, cgdots_font_image + font_rom_size));
  const program_result half =
      cgfont({"convert", "--bdf", "shnm8x16r.bdf", "-o", "half.rom", "--to", "rom"});
  ASSERT_EQ(half.status, 0) << half.err;
  EXPECT_EQ(half.err.substr(0, half.err.find('\n')),
            "cgfont: shnm8x16r.bdf: JIS X 0201 codes, in the one-byte set");
  const program_result both = cgfont(
      {"convert", "--bdf", "shnmk16.bdf", "--base", "half.rom", "-o", "both.rom", "--to", "rom"});
  ASSERT_EQ(both.status, 0) << both.err;
  EXPECT_EQ(both.err.substr(0, both.err.find('\n')),
            "cgfont: shnmk16.bdf: JIS X 0208 codes in the 1983 order, put into the machine's "
            "1978 order");
  const program_result kanji = cgfont({"diff", "builtin.rom", "both.rom", "--rows", "30-73"});
  EXPECT_EQ(kanji.out, "0 cells differ\n");
  EXPECT_EQ(kanji.status, 0);
  // The kanji that 1983 moved stand at their 1978 cells and at 7421h-7424h,
  // where the machines made since hold them too (the built-in image, as the
  // 1978 machines, leaves row 74h empty).
  const std::vector<unsigned char> made = bytes_of("both.rom");
  for (const auto &[old_cell, moved] : {std::pair{0x3646u, 0x7421u}, std::pair{0x6076u, 0x7424u}})
    EXPECT_TRUE(std::equal(&made[font_rom_cell_offset(old_cell >> 8, old_cell & 0xFF)],
                           &made[font_rom_cell_offset(old_cell >> 8, old_cell & 0xFF) + 32],
                           &made[font_rom_cell_offset(moved >> 8, moved & 0xFF)]))
        << std::hex << moved;
  // Its ASCII letters are the built-in image's too.
  const program_result letters =
      cgfont({"diff", "builtin.rom", "shnm8x16r.bdf", "--rows", "ank16"});
  EXPECT_EQ(letters.out.find("8041h"), std::string::npos) << letters.out;

  ASSERT_EQ(cgfont({"convert", "both.rom", "-o", "both.bdf", "--to", "bdf"}).status, 0);
  const program_result back = cgfont({"diff", "both.rom", "both.bdf", "--rows", "30-74"});
  EXPECT_EQ(back.out, "0 cells differ\n");
  EXPECT_EQ(back.status, 0) << back.err;
}

} // namespace
