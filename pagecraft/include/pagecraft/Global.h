#pragma once
// Export macro, the four enumerations of the library's interface and the units every part uses.
#include <QtGlobal>

#if defined(PAGECRAFT_LIBRARY)
#define PAGECRAFT_EXPORT Q_DECL_EXPORT
#else
#define PAGECRAFT_EXPORT Q_DECL_IMPORT
#endif

namespace pagecraft {

enum typeField : qint32 { tyText = 0, tyNumeric = 1, tyDateTime = 2 };
enum typeAlign : qint32 { tyLeft = 0, tymiddle = 1, tyRight = 2 };
enum typeOrient : qint32 { Portrait = 1, Landscape = 2 };
enum typeAlignMode : qint32 { tyContent = 0, tyPage = 1 };

// Geometry is in twips (1/1440 inch); the library converts millimetres with this constant.
inline constexpr float TwipsPerMm = 56.6928f;
// Every text is drawn 1 mm inside its box on the left and on the right.
inline constexpr float TextInset = 56.6928f;
inline constexpr float TextInsets = 113.3856f;

// The width of a text: its length in GBK bytes times the font size times 10 twips.
PAGECRAFT_EXPORT float TextWidthOf(const QString& text, float fontsize);
// The height of one line: the font size times 20 twips.
PAGECRAFT_EXPORT float LineHeightOf(float fontsize);

} // namespace pagecraft
