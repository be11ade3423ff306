// Names for the display's code page 437 line-drawing characters and the control codes the
// screens and the line editor use, so no screen draws with a bare number.
#pragma once

#include <cstdint>

namespace cardminder::glyph {

// Double-line frame: corners, edges and the junctions where a divider meets a frame.
inline constexpr std::uint8_t TopLeft = 201;      // ╔
inline constexpr std::uint8_t TopRight = 187;     // ╗
inline constexpr std::uint8_t BottomLeft = 200;   // ╚
inline constexpr std::uint8_t BottomRight = 188;  // ╝
inline constexpr std::uint8_t Horizontal = 205;   // ═
inline constexpr std::uint8_t Vertical = 186;     // ║
inline constexpr std::uint8_t TeeRight = 204;     // ╠  (left edge, divider runs right)
inline constexpr std::uint8_t TeeLeft = 185;      // ╣  (right edge, divider runs left)
inline constexpr std::uint8_t TeeDown = 203;      // ╦  (top edge, divider runs down)
inline constexpr std::uint8_t TeeUp = 202;        // ╩  (bottom edge, divider runs up)
inline constexpr std::uint8_t Cross = 206;        // ╬
// A single-line divider across a double frame.
inline constexpr std::uint8_t SingleTeeRight = 199;    // ╟
inline constexpr std::uint8_t SingleHorizontal = 196;  // ─
inline constexpr std::uint8_t SingleTeeLeft = 182;     // ╢
inline constexpr std::uint8_t BlockLetter = 240;       // ≡  the title banner's letters

}  // namespace cardminder::glyph

namespace cardminder::control {

inline constexpr std::uint8_t Null = 0;
inline constexpr std::uint8_t Break = 3;  // Ctrl-C / Ctrl-Break as the key poll gives it
inline constexpr std::uint8_t Bell = 7;
inline constexpr std::uint8_t Backspace = 8;
inline constexpr std::uint8_t Tab = 9;
inline constexpr std::uint8_t LineFeed = 10;
inline constexpr std::uint8_t FormFeed = 12;
inline constexpr std::uint8_t CarriageReturn = 13;
inline constexpr std::uint8_t EndOfFile = 26;  // Ctrl-Z, the text files' end mark
inline constexpr std::uint8_t Escape = 27;

// The control character that Ctrl and a key types: ctrl('A') is 1, ctrl('Z') 26, and
// ctrl('\\'), ctrl(']'), ctrl('^'), ctrl('_') are 28 to 31.
constexpr std::uint8_t ctrl(char key) { return static_cast<std::uint8_t>(key & 0x1F); }

}  // namespace cardminder::control
