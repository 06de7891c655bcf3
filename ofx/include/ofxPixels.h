/*
 * Defines plain C pixel structs in RGBA, RGB and YUVA order, with one component type per struct.
 * Member order is memory order, so swapping members or adding one would misread every pixel in a
 * buffer cast to these types. Integer depths hold unsigned values; the float and double forms can
 * also hold values outside 0 to 1.
 */
#ifndef OFX_PIXELS_H
#define OFX_PIXELS_H
/* Pixel records of the standard's depths and component layouts, as images and colour
   parameters hold them. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct OfxRGBAColourB {
    unsigned char r, g, b, a;
} OfxRGBAColourB;
typedef struct OfxRGBAColourS {
    unsigned short r, g, b, a;
} OfxRGBAColourS;
typedef struct OfxRGBAColourF {
    float r, g, b, a;
} OfxRGBAColourF;
typedef struct OfxRGBAColourD {
    double r, g, b, a;
} OfxRGBAColourD;
typedef struct OfxRGBColourB {
    unsigned char r, g, b;
} OfxRGBColourB;
typedef struct OfxRGBColourS {
    unsigned short r, g, b;
} OfxRGBColourS;
typedef struct OfxRGBColourF {
    float r, g, b;
} OfxRGBColourF;
typedef struct OfxRGBColourD {
    double r, g, b;
} OfxRGBColourD;
typedef struct OfxYUVAColourB {
    unsigned char y, u, v, a;
} OfxYUVAColourB;
typedef struct OfxYUVAColourS {
    unsigned short y, u, v, a;
} OfxYUVAColourS;
typedef struct OfxYUVAColourF {
    float y, u, v, a;
} OfxYUVAColourF;

#ifdef __cplusplus
}
#endif

#endif
