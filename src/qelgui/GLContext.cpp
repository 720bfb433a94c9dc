// vistra.gl: an OpenGL view with one lit sphere per named material and the
// material names painted over the scene as a 2D overlay.

#include "qel/TestContextAdder.h"
#include "qel/vistra/BasicGLView.h"
#include "qel/vistra/GLCache.h"
#include "qel/vistra/HeadLight.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/Material.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XPainter.h"

#include <QPalette>

#include <cmath>
#include <dlfcn.h>
#include <initializer_list>
#include <vector>

namespace {

// Six columns by four rows give 24 cells, and both draw loops stop at the 24th entry, so any
// materials kept beyond that are neither drawn nor labelled.
constexpr int COLUMNS = 6;
constexpr int ROWS = 4;

// renderGLF and paintOverlay2D split the view into the same grid and walk m_materials in the same
// order, so label i always lands in the cell of sphere i.
class MaterialSpheresView : public qel::BasicGLView
{
public:
    MaterialSpheresView()
    {
        // Keeps each valid material whose map key does not start with "test", in the map's
        // iteration order; that order decides which cell each sphere takes.
        for (const auto &entry : qel::Material::getMaterialMap()) {
            if (entry.second.isValid() && !entry.first.startsWith(QLatin1String("test")))
                m_materials.push_back(entry.second);
        }
    }

protected:
    void iniGL() override
    {
        glShadeModel(GL_SMOOTH);
        glEnable(GL_NORMALIZE);
    }

    // Nothing is kept across resizes: renderGLF sets the viewport and projection again on every
    // frame from the size it is given.
    void resizeGLF(float, float, float) override { }

    void renderGLF(float width, float height) override
    {
        const QColor back = palette().color(QPalette::Window);
        // The clear colour comes from the widget palette, so the space between spheres matches the
        // window background.
        glClearColor(float(back.redF()), float(back.greenF()), float(back.blueF()), 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const qreal ratio = devicePixelRatioF();
        // The viewport is in device pixels while width and height are logical, so at ratio 2 a
        // 900x600 view gets an 1800x1200 viewport; the ortho projection below stays in logical
        // units.
        glViewport(0, 0, int(width * ratio), int(height * ratio));
        // Pixels, y up: spheres are placed by their cell centres.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The depth range must hold sphere z values from 0 to r: at 900x600 each cell is 150x150
        // and r is 150*0.32 = 48.
        glOrtho(0, double(width), 0, double(height), -1000, 1000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        qel::HeadLight light;
        light.init(this);
        qel::HeadLight::drawParallel(this, qel::Vector3(0.3f, 0.5f, 1.0f));
        qel::GLCache cache;
        const float cellW = width / COLUMNS, cellH = height / ROWS;
        const float radius = std::min(cellW, cellH) * 0.32f;
        for (int i = 0; i < int(m_materials.size()) && i < COLUMNS * ROWS; ++i) {
            const float cx = cellW * (float(i % COLUMNS) + 0.5f);
            // y is flipped because the projection has y up while rows count from the top; 0.45
            // instead of 0.5 lifts the sphere above the cell centre to leave room for its label.
            // For i = 7 at 900x600: column 1, row 1, cx = 225, cy = 600 - 150*1.45 = 382.5.
            const float cy = height - cellH * (float(i / COLUMNS) + 0.45f);
            cache.toGL(this, m_materials[size_t(i)]);
            drawSphere(cx, cy, radius);
        }
    }

    void paintOverlay2D(qel::XPainter &painter) override
    {
        // Uses the widget's logical size with y pointing down, so row 0 is the top row here,
        // matching the flipped y in renderGLF.
        const float cellW = float(width()) / COLUMNS, cellH = float(height()) / ROWS;
        painter.setPen(palette().color(QPalette::WindowText));
        for (int i = 0; i < int(m_materials.size()) && i < COLUMNS * ROWS; ++i) {
            const QRectF cell(cellW * float(i % COLUMNS), cellH * float(i / COLUMNS), cellW, cellH);
            // The label is one font height plus 4 tall, and its top is font height plus 6 above
            // the cell's lower edge, so it ends 2 pixels above that edge.
            const QRectF label(cell.left(), cell.bottom() - painter.fontMetrics().height() - 6, cell.width(),
                painter.fontMetrics().height() + 4);
            painter.drawText(label, Qt::AlignCenter, m_materials[size_t(i)].getName());
        }
    }

private:
    // Builds a hemisphere of radius r around (cx, cy, 0) from 24 latitude bands, drawn as quad
    // strips from the bottom (a = -pi/2) to the top (a = pi/2).
    void drawSphere(float cx, float cy, float r)
    {
        const int stacks = 24, slices = 24;
        const float pi = 3.14159265f;
        for (int s = 0; s < stacks; ++s) {
            const float a0 = pi * (float(s) / stacks - 0.5f), a1 = pi * (float(s + 1) / stacks - 0.5f);
            glBegin(GL_QUAD_STRIP);
            for (int k = 0; k <= slices; ++k) {
                // Only the half facing the viewer: an orthographic view sees no more.
                const float b = pi * float(k) / slices;
                for (float a : {a0, a1}) {
                    // A unit normal from latitude a and longitude b; because b runs from 0 to pi,
                    // sin(b) >= 0, so each vertex has z >= 0.
                    const float nx = std::cos(a) * std::cos(b), ny = std::sin(a), nz = std::cos(a) * std::sin(b);
                    glNormal3f(nx, ny, nz);
                    // Each vertex is the centre plus r times its normal, so z stays between 0 and
                    // r.
                    glVertex3f(cx + r * nx, cy + r * ny, r * nz);
                }
            }
            glEnd();
        }
    }

    std::vector<qel::Material> m_materials;
};

// Keeps the software driver loaded, opens the view, then returns the exit code of the event loop.
int glContext(qel::KernelGUI &kernel)
{
    // Mesa's software driver, unloaded at exit, leaves two small blocks the
    // leak checker can then no longer attribute; kept loaded, they are seen as
    // the driver's own.
    for (const char *path : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "swrast_dri.so"}) {
        if (dlopen(path, RTLD_NOW | RTLD_NODELETE))
            break;
    }
    auto *view = new MaterialSpheresView;
    // The view has no parent, so deleting it on close is what frees it.
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setWindowTitle(QStringLiteral("vistra.gl"));
    view->resize(900, 600);
    view->show();
    return kernel.exec();
}

// The 24 in the description is the grid's capacity; the number drawn is the number of materials
// kept, capped at 24.
const qel::TestGuiContextAdder glContextAdder(glContext, QStringLiteral("vistra.gl"),
    QStringLiteral("an OpenGL view with 24 lit spheres, one per named material, named by a 2D overlay"));

} // namespace
