/*
 * Collects UI meshes, texts and overlay labels as triangles in screen pixels, then draws them in
 * one pass. Render first fills a vertex array and a list of commands, where neighbours with equal
 * state are joined by Push, then uploads the array once and issues the commands in order. That
 * order is the painting order, because depth testing is off. Init must have succeeded first, and
 * the GL context must be current for everything but MakeRoom. Render and WarmUp share the vertex
 * buffer and its recorded capacity.
 */
#include "engine/backends/sdl/UiRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/app/Screen.h"
#include "engine/backends/sdl/GlRenderer.h"
#include "engine/backends/sdl/GlShaders.h"
#include "engine/log/Debug.h"
#include "engine/ui/GUI.h"
#include "engine/ui/UIDrawList.h"

namespace engine {


bool UiRenderer::Init(std::string* error) {
  program_ = BuildGlProgram(gl::kUiVertex, gl::kUiFragment, error);
  if (!program_) return false;
  uScreen_ = glGetUniformLocation(program_, "uScreen");
  uTex_ = glGetUniformLocation(program_, "uTex");
  uGrey_ = glGetUniformLocation(program_, "uGrey");
  uAlphaOnly_ = glGetUniformLocation(program_, "uAlphaOnly");
  uHasTex_ = glGetUniformLocation(program_, "uHasTex");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  // The three attributes mirror Vertex: position at float 0, texture coordinates at 2, colour at
  // 4, with a stride of 32 bytes. A change to that struct has to be repeated here. The calls also
  // record vbo_ in vao_, so it must be bound before them.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(4 * sizeof(float)));
  glBindVertexArray(0);
  // While bound, a sampler overrides the wrap and filter settings of the texture itself, so a
  // picture set to repeat is still clamped in the UI without changing the texture.
  glGenSamplers(1, &clampSampler_);
  glSamplerParameteri(clampSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(clampSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // No mipmaps: text textures have none, and widgets show pictures near
  // their own size.
  glSamplerParameteri(clampSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(clampSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return true;
}

// Handles that were never made are zero and skipped, so this also works after a failed Init or a
// second time.
void UiRenderer::Shutdown() {
  text_.Shutdown();
  if (clampSampler_) glDeleteSamplers(1, &clampSampler_);
  clampSampler_ = 0;
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (program_) glDeleteProgram(program_);
  vbo_ = vao_ = program_ = 0;
  // The recorded size belonged to the deleted buffer; a new one starts empty.
  capacity_ = 0;
}

// Joins only with the last command. Looking further back would save draws but change what covers
// what: textures A, B, A stay three commands. The last command's vertices end where the array
// ends, so a joined range stays contiguous.
void UiRenderer::Push(unsigned texture, bool grey, bool alphaOnly, bool clipped, const Rect& clip, const Vertex* v,
                      size_t n, bool opaque) {
  if (n == 0) return;
  if (!commands_.empty()) {
    Command& last = commands_.back();
    // The clip rectangle matters only when clipping is on. The opaque flag has to match because it
    // decides whether the whole command is blended.
    if (last.texture == texture && last.grey == grey && last.alphaOnly == alphaOnly && last.clipped == clipped &&
        last.opaque == opaque && (!clipped || last.clip == clip)) {
      vertices_.insert(vertices_.end(), v, v + n);
      last.count += static_cast<std::uint32_t>(n);
      return;
    }
  }
  // The start index is taken before the vertices are appended: with 12 already in the array, the
  // new command begins at 12.
  commands_.push_back({texture, grey, alphaOnly, clipped, opaque, clip, static_cast<std::uint32_t>(vertices_.size()),
                       static_cast<std::uint32_t>(n)});
  vertices_.insert(vertices_.end(), v, v + n);
}

void UiRenderer::MakeRoom() {
  text_.MakeRoom();
  // Twice what the last frame drew: screens and labels that come up during
  // the run fit in the same buffers.
  constexpr size_t kLeastVertices = 4096, kLeastCommands = 256, kItemVertices = 64;
  // Render clears these vectors only when it starts, so their sizes still describe the last frame,
  // and clearing keeps the capacity reserved here. 3000 vertices ask for 6000, 1000 for the
  // minimum of 4096.
  vertices_.reserve(std::max(kLeastVertices, 2 * vertices_.size()));
  commands_.reserve(std::max(kLeastCommands, 2 * commands_.size()));
  scratch_.reserve(kItemVertices);
}

void UiRenderer::WarmUp(const Letterbox& box, GlRenderer& gl) {
  if (!program_) return;
  // A quad over the middle of the screen, scissored to a few pixels.
  const float cx = static_cast<float>(Screen::width()) * 0.5f, cy = static_cast<float>(Screen::height()) * 0.5f;
  const Vertex q[6] = {{cx - 4, cy - 4, 0, 0, 1, 1, 1, 1}, {cx - 4, cy + 4, 0, 1, 1, 1, 1, 1},
                       {cx + 4, cy + 4, 1, 1, 1, 1, 1, 1}, {cx - 4, cy - 4, 0, 0, 1, 1, 1, 1},
                       {cx + 4, cy + 4, 1, 1, 1, 1, 1, 1}, {cx + 4, cy - 4, 1, 0, 1, 1, 1, 1}};
  glViewport(box.x, box.y, box.width, box.height);
  glEnable(GL_SCISSOR_TEST);
  glScissor(box.x + box.width / 2, box.y + box.height / 2, 2, 2);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glUseProgram(program_);
  glUniform2f(uScreen_, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  glUniform1i(uTex_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindSampler(0, clampSampler_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // The buffer never shrinks: it is made anew at its recorded size, or at the quad's 192 bytes if
  // that is larger, so Render's idea of the capacity stays true.
  capacity_ = std::max(capacity_, sizeof q);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof q, q);
  glBindTexture(GL_TEXTURE_2D, gl.whiteTexture());
  // Plain colours without blending, then blended pictures and text.
  for (int blend = 0; blend < 2; ++blend) {
    if (blend) {
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
      glDisable(GL_BLEND);
    }
    glUniform1i(uGrey_, 0);
    // The pass number doubles as the flag: pass 0 draws an untextured colour, pass 1 a textured,
    // alpha-only quad.
    glUniform1i(uAlphaOnly_, blend);
    glUniform1i(uHasTex_, blend);
    glDrawArrays(GL_TRIANGLES, 0, 6);
  }
  glBindSampler(0, 0);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glScissor(box.x, box.y, box.width, box.height);
}

// Everything up to the text cache's EndFrame only gathers data; drawing starts after it. The
// vectors are cleared rather than replaced, so a frame no larger than earlier ones reuses their
// memory.
void UiRenderer::Render(const UIDrawList& list, const std::vector<GUILabel>& labels, const Letterbox& box,
                        GlRenderer& gl) {
  ++frame_;
  vertices_.clear();
  commands_.clear();
  items_ = 0;
  // This id also marks plain colours: a command that uses it is drawn with texturing switched off.
  const unsigned white = gl.whiteTexture();

  // A text texture as a quad along the label's axes (screen pixels).
  auto pushText = [&](const TextTexture& t, Vector2 topLeft, Vector2 axisX, Vector2 axisY, float scale, Color c,
                      bool clipped, const Rect& clip) {
    // axisX/axisY: screen pixels per local unit; the texture is `scale`
    // pixels per local unit.
    Vector2 right = axisX * (static_cast<float>(t.width) / scale);
    // The y axis points up the screen, so going down from the top edge is negative. A texture 40
    // pixels high at scale 2 is 20 local units, and with an axis length of 2 it covers 40 screen
    // pixels again.
    Vector2 down = axisY * (-static_cast<float>(t.height) / scale);
    Vector2 tl = topLeft, tr = topLeft + right, bl = topLeft + down, br = topLeft + right + down;
    // v is 0 at the bottom and 1 at the top, matching the rows that TextRenderer flipped before
    // uploading.
    const Vertex q[6] = {{bl.x, bl.y, 0, 0, c.r, c.g, c.b, c.a}, {tl.x, tl.y, 0, 1, c.r, c.g, c.b, c.a},
                         {tr.x, tr.y, 1, 1, c.r, c.g, c.b, c.a}, {bl.x, bl.y, 0, 0, c.r, c.g, c.b, c.a},
                         {tr.x, tr.y, 1, 1, c.r, c.g, c.b, c.a}, {br.x, br.y, 1, 0, c.r, c.g, c.b, c.a}};
    Push(t.id, false, true, clipped, clip, q, 6);
  };

  for (const UIDrawItem& item : list.items()) {
    ++items_;
    bool grey = item.material && item.material->shader == UIShader::Grayscale;
    if (item.kind == UIDrawItem::Kind::Mesh) {
      unsigned tex = item.texture ? gl.TextureFor(item.texture.get()) : white;
      std::vector<Vertex>& v = scratch_;
      v.clear();
      // Only plain colours can qualify, since a texture may have see-through pixels of its own.
      // One vertex with alpha below 0.999 sends the whole item through blending.
      bool opaque = tex == white;
      for (const UIVertex& p : item.vertices) {
        v.push_back({p.position.x, p.position.y, p.uv.x, p.uv.y, p.color.r, p.color.g, p.color.b, p.color.a});
        opaque = opaque && p.color.a >= 0.999f;
      }
      Push(tex, grey, false, item.clipped, item.clipRect, v.data(), v.size(), opaque);
      continue;
    }
    // Invisible text is dropped before it can take up a place in the text cache.
    if (item.color.a <= 0) continue;
    auto font = item.font ? item.font : Font::Default();
    float scale = item.screenScale > 0 ? item.screenScale : 1;
    // Text is rasterised at its size on screen and divided by the scale when placed: size 20 at
    // scale 1.5 is rendered at 30 pixels. The lower bound matters because Get refuses a size of 0.
    int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(item.fontSize) * scale)));
    for (const TextLine& line : item.lines) {
      const TextTexture* t = text_.Get(font->file(), px, line.text);
      if (!t) continue;
      // The texture's top sits `ascent` pixels above the baseline.
      float topLocal = line.baseline + static_cast<float>(t->ascent) / scale;
      // Local y goes up: a baseline at 10 and an ascent of 30 pixels at scale 1.5 put the top at
      // 30 local units, which the axes then turn into screen pixels.
      Vector2 topLeft = item.origin + item.axisX * line.rect.x + item.axisY * topLocal;
      pushText(*t, topLeft, item.axisX, item.axisY, scale, item.color, item.clipped, item.clipRect);
    }
  }
  // Overlay labels: rectangles from the top-left corner, y down.
  const float screenH = static_cast<float>(Screen::height());
  for (const GUILabel& l : labels) {
    ++items_;
    // The width is the wrap limit in whole pixels. A width below 1 becomes 0, which Get takes as a
    // single unwrapped line.
    const TextTexture* t = text_.Get(Font::Default()->file(), l.fontSize, l.text, static_cast<int>(l.rect.width));
    if (!t) continue;
    // Flips y to count from the bottom: on a screen 1000 high, a label at y 100 with height 40 is
    // clipped to 860 through 900, and its text hangs from 900.
    Rect clip{l.rect.x, screenH - l.rect.y - l.rect.height, l.rect.width, l.rect.height};
    pushText(*t, {l.rect.x, screenH - l.rect.y}, {1, 0}, {0, 1}, 1, l.color, true, clip);
  }
  // Textures fetched above have age 1 after this call, so none that a command refers to is deleted
  // before it is drawn. It comes before the early return so that texts also age in frames that
  // draw no UI.
  text_.EndFrame();

  drawCalls_ = 0;
  if (commands_.empty()) return;
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha gets its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 0.5 =
  // 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_);
  glUniform2f(uScreen_, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  glUniform1i(uTex_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindSampler(0, clampSampler_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  size_t bytes = vertices_.size() * sizeof(Vertex);
  // Growing to at least double keeps reallocation rare: from 1000 bytes, a need for 1100 leads to
  // 2000.
  if (bytes > capacity_) capacity_ = std::max(bytes, capacity_ * 2);
  // Asking for fresh storage each frame lets the driver keep the old one for draws still in flight
  // instead of waiting for them.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
  for (const Command& c : commands_) {
    if (c.clipped) {
      // Screen pixels to drawable pixels: the screen is the letterbox.
      int x0 = box.x + static_cast<int>(std::floor(c.clip.x)), y0 = box.y + static_cast<int>(std::floor(c.clip.y));
      // Rounding outwards keeps partly covered pixels: a clip from 10.4 to 20.2 becomes 10 to 21.
      int x1 = box.x + static_cast<int>(std::ceil(c.clip.xMax())), y1 = box.y + static_cast<int>(std::ceil(c.clip.yMax()));
      x0 = std::max(x0, box.x);
      y0 = std::max(y0, box.y);
      x1 = std::min(x1, box.x + box.width);
      y1 = std::min(y1, box.y + box.height);
      // A mask wholly outside the letterbox ends up empty or inverted after the clamping. Its
      // command is skipped, as a negative scissor size is a GL error.
      if (x1 <= x0 || y1 <= y0) continue;
      glScissor(x0, y0, x1 - x0, y1 - y0);
    } else {
      glScissor(box.x, box.y, box.width, box.height);
    }
    // Blending reads the framebuffer back: skip it where nothing shows through.
    if (c.opaque) glDisable(GL_BLEND);
    else glEnable(GL_BLEND);
    glUniform1i(uGrey_, c.grey ? 1 : 0);
    glUniform1i(uAlphaOnly_, c.alphaOnly ? 1 : 0);
    glUniform1i(uHasTex_, c.texture != white ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, c.texture);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(c.first), static_cast<GLsizei>(c.count));
    ++drawCalls_;
    gl.CountDrawCall();
  }
  glScissor(box.x, box.y, box.width, box.height);
  // A sampler left on unit 0 would go on overriding the settings of whatever texture is bound
  // there next.
  glBindSampler(0, 0);
  glDisable(GL_BLEND);
  // The depth mask also governs clearing, so leaving it off would keep a later depth clear from
  // having any effect.
  glDepthMask(GL_TRUE);
}

}  // namespace engine
