// The drawing device: a BGI-style graphics library over a 640 x 480 screen of palette indices.
// The calls read as they did on the old machine, so the editor reads like a program for it.
#pragma once

#include <cstdint>

// Results of graphresult(); the texts of grapherrormsg() go with them.
enum graphics_errors {
  grOk = 0,
  grNoInitGraph = -1,
  grNotDetected = -2,
  grFileNotFound = -3,
  grInvalidDriver = -4,
  grNoLoadMem = -5,
  grNoScanMem = -6,
  grNoFloodMem = -7,
  grFontNotFound = -8,
  grNoFontMem = -9,
  grInvalidMode = -10,
  grError = -11,
  grIOerror = -12,
  grInvalidFont = -13,
  grInvalidFontNum = -14,
  grInvalidVersion = -18,
};

enum graphics_drivers { DETECT = 0 };
enum line_styles { SOLID_LINE = 0 };
enum line_widths { NORM_WIDTH = 1 };
enum fill_patterns { EMPTY_FILL = 0, SOLID_FILL = 1 };
enum putimage_ops { COPY_PUT = 0 };
enum text_directions { HORIZ_DIR = 0, VERT_DIR = 1 };
enum font_names { SMALL_FONT = 2 };

constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 480;

// The linked-in images that the program registers from memory, as it did with its driver and
// font files turned into object code.
extern const unsigned char SVGA256_driver[];
extern const unsigned char small_font[];

int installuserdriver(const char* name, int (*detect)());
int registerfarbgidriver(const void* driver);
int registerfarbgifont(const void* font);
void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver);
int graphresult();
const char* grapherrormsg(int errorcode);
void closegraph();
void restorecrtmode();

int getmaxx();
int getmaxy();
void cleardevice();

void setcolor(int color);
int getcolor();
void setfillstyle(int pattern, int color);
void setlinestyle(int linestyle, unsigned upattern, int thickness);
// The styles as they were last set, for code that must leave them as it found them.
struct linesettingstype {
  int linestyle;
  unsigned upattern;
  int thickness;
};
struct fillsettingstype {
  int pattern;
  int color;
};
void getlinesettings(linesettingstype* settings);
void getfillsettings(fillsettingstype* settings);

void settextstyle(int font, int direction, int charsize);
void outtextxy(int x, int y, const char* textstring);
// outtextxy writing no pixel outside the rectangle from (left, top) to (right, bottom): a text
// wider than the cell it is written in leaves nothing beside the cell, where the cell's next
// clear would not reach.
void outtextxy_clipped(int x, int y, const char* textstring, int left, int top, int right,
                       int bottom);
int textwidth(const char* textstring);
int textheight(const char* textstring);

void putpixel(int x, int y, int color);
unsigned getpixel(int x, int y);
void line(int x1, int y1, int x2, int y2);
void rectangle(int left, int top, int right, int bottom);
void bar(int left, int top, int right, int bottom);
void fillpoly(int numpoints, const int* polypoints);
void circle(int x, int y, int radius);
void arc(int x, int y, int stangle, int endangle, int radius);
void pieslice(int x, int y, int stangle, int endangle, int radius);

// Images: a 4-byte header (width - 1 and height - 1 as 16-bit little-endian words) and one byte
// a pixel, row by row. Parts of the rectangle off the screen are neither read nor written.
unsigned imagesize(int left, int top, int right, int bottom);
void getimage(int left, int top, int right, int bottom, void* bitmap);
void putimage(int left, int top, const void* bitmap, int op);
