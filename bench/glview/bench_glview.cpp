// The OpenGL views' cost per frame at 1280 x 720, 300 frames, median of 3 runs:
//  - a Basic_GL_View drawing a lit mesh of 100 000 triangles in 24 materials
//    against a bare QOpenGLWidget making the same GL calls;
//  - BasicGLView's 2D overlay (pushed attributes, painter, 24 labels) on top
//    of the same scene, against the same scene without it;
//  - glMaterial per triangle through GLCache against direct glMaterialfv, for
//    runs of ten triangles sharing a colour and for a new colour every triangle.
// Each frame ends with glFinish, so the software renderer's work is inside it.
// Prints ms per frame, the ratios, the CPU seconds of each median run and the
// peak resident size. Run under Xvfb with Mesa (bench/glview/run.sh).
#include "../kit/Median3.h"

#include "qel/vistra/BasicGLView.h"
#include "qel/vistra/Basic_GL_View.h"
#include "qel/vistra/GLCache.h"
#include "qel/vistra/HeadLight.h"
#include "qel/vistra/Material.h"
#include "qel/vistra/XPainter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLFunctions_2_1>
#include <QOpenGLWidget>
#include <QPainter>
#include <QSurfaceFormat>

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <algorithm>
#include <functional>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFrames = 300;
constexpr int kTriangles = 100000;
constexpr int kMaterials = 24;

// A sphere of kTriangles triangles, as flat arrays of vertices and normals
// (three floats each, three vertices per triangle), cut into kMaterials bands.
struct Mesh
{
    std::vector<float> vertices;
    std::vector<float> normals;
    std::vector<qel::Material> materials;

    Mesh()
    {
        // stacks * slices * 2 = 100 000 triangles.
        const int stacks = 200, slices = 250;
        const float pi = 3.14159265f;
        auto point = [&](int s, int k) {
            const float a = pi * (float(s) / stacks - 0.5f), b = 2 * pi * float(k) / slices;
            return std::array<float, 3>{std::cos(a) * std::cos(b), std::sin(a), std::cos(a) * std::sin(b)};
        };
        auto put = [&](const std::array<float, 3> &p) {
            for (float c : p) {
                vertices.push_back(c);
                normals.push_back(c);
            }
        };
        for (int s = 0; s < stacks; ++s) {
            for (int k = 0; k < slices; ++k) {
                put(point(s, k));
                put(point(s + 1, k));
                put(point(s + 1, k + 1));
                put(point(s, k));
                put(point(s + 1, k + 1));
                put(point(s, k + 1));
            }
        }
        for (const auto &entry : qel::Material::getMaterialMap()) {
            if (entry.second.isValid() && int(materials.size()) < kMaterials)
                materials.push_back(entry.second);
        }
    }
    int triangles() const { return int(vertices.size() / 9); }
};

const Mesh &mesh()
{
    static const Mesh m;
    return m;
}

void sendMaterial(QOpenGLFunctions_2_1 *gl, const qel::Material &m)
{
    gl->glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, m.ambient.getAsArray());
    gl->glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, m.diffuse.getAsArray());
    gl->glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, m.specular.getAsArray());
    gl->glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, m.emission.getAsArray());
    gl->glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, m.shininess);
}

// The state every view sets once and on every resize.
void initScene(QOpenGLFunctions_2_1 *gl)
{
    gl->glShadeModel(GL_SMOOTH);
    gl->glEnable(GL_DEPTH_TEST);
    gl->glEnable(GL_NORMALIZE);
}

void projection(QOpenGLFunctions_2_1 *gl, int width, int height)
{
    gl->glViewport(0, 0, width, height);
    gl->glMatrixMode(GL_PROJECTION);
    gl->glLoadIdentity();
    const double aspect = double(width) / double(height ? height : 1);
    gl->glOrtho(-1.2 * aspect, 1.2 * aspect, -1.2, 1.2, -10, 10);
    gl->glMatrixMode(GL_MODELVIEW);
}

// Every frame's start: cleared, the view reset and the head light on.
void beginFrame(QOpenGLFunctions_2_1 *gl)
{
    gl->glClearColor(0.1f, 0.1f, 0.12f, 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl->glLoadIdentity();
    qel::HeadLight light;
    light.init(gl);
    qel::HeadLight::drawParallel(gl, qel::Vector3(0.3f, 0.5f, 1.0f));
}

// The frame: clear, head light, then the mesh in kMaterials bands drawn from
// client arrays, each band after its material.
void renderScene(QOpenGLFunctions_2_1 *gl, int frame)
{
    const Mesh &m = mesh();
    beginFrame(gl);
    gl->glRotatef(float(frame % 360), 0.0f, 1.0f, 0.0f);
    gl->glEnableClientState(GL_VERTEX_ARRAY);
    gl->glEnableClientState(GL_NORMAL_ARRAY);
    gl->glVertexPointer(3, GL_FLOAT, 0, m.vertices.data());
    gl->glNormalPointer(GL_FLOAT, 0, m.normals.data());
    const int band = m.triangles() / kMaterials;
    for (int i = 0; i < kMaterials; ++i) {
        sendMaterial(gl, m.materials[size_t(i) % m.materials.size()]);
        const int count = i == kMaterials - 1 ? m.triangles() - band * i : band;
        gl->glDrawArrays(GL_TRIANGLES, band * i * 3, count * 3);
    }
    gl->glDisableClientState(GL_NORMAL_ARRAY);
    gl->glDisableClientState(GL_VERTEX_ARRAY);
    gl->glFinish();
}

// Immediate mode with a diffuse colour per triangle, sent directly or through
// the cache; `run` triangles in a row share their colour.
void renderPerTriangleMaterial(QOpenGLFunctions_2_1 *gl, qel::GLCache *cache, int run)
{
    const Mesh &m = mesh();
    beginFrame(gl);
    if (cache)
        cache->setInvalid();
    const size_t materials = m.materials.size();
    gl->glBegin(GL_TRIANGLES);
    for (int t = 0; t < m.triangles(); ++t) {
        const float *colour = m.materials[size_t(t / run) % materials].diffuse.getAsArray();
        if (cache)
            cache->glMaterial(gl, GL_FRONT_AND_BACK, GL_DIFFUSE, colour);
        else
            gl->glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, colour);
        for (int v = 0; v < 3; ++v) {
            const size_t at = size_t(t) * 9 + size_t(v) * 3;
            gl->glNormal3fv(&m.normals[at]);
            gl->glVertex3fv(&m.vertices[at]);
        }
    }
    gl->glEnd();
    gl->glFinish();
}

void paintLabels(QPainter &painter)
{
    painter.setPen(Qt::white);
    const Mesh &m = mesh();
    for (int i = 0; i < kMaterials; ++i) {
        const QRectF cell(float(i % 6) * kWidth / 6.0f, float(i / 6) * kHeight / 4.0f, kWidth / 6.0f, 24.0f);
        painter.drawText(cell, Qt::AlignCenter, m.materials[size_t(i) % m.materials.size()].getName());
    }
}

// The reference: Qt's GL widget with the same calls and nothing of ours.
class BareView : public QOpenGLWidget, protected QOpenGLFunctions_2_1
{
public:
    std::function<void(QOpenGLFunctions_2_1 *)> render;
    bool labels = false;

protected:
    void initializeGL() override
    {
        initializeOpenGLFunctions();
        initScene(this);
    }
    void resizeGL(int w, int h) override { projection(this, w, h); }
    void paintGL() override
    {
        render(this);
        if (labels) {
            // What Qt's own painter costs for the same 24 labels.
            glPushAttrib(GL_ALL_ATTRIB_BITS);
            {
                QPainter painter(this);
                paintLabels(painter);
            }
            glPopAttrib();
        }
    }
};

// BasicGLView with the scene and, when asked, a label per material.
class OverlayView : public qel::BasicGLView
{
public:
    bool labels = true;
    int frame = 0;

protected:
    void iniGL() override { initScene(this); }
    void resizeGLF(float w, float h, float) override { projection(this, int(w), int(h)); }
    void renderGLF(float, float) override { renderScene(this, frame); }
    void paintOverlay2D(qel::XPainter &painter) override
    {
        if (labels)
            paintLabels(painter);
    }
};

// Counts the frames a view really renders (paintGL ends in a frameSwapped).
struct FrameCount : QObject
{
    int swapped = 0;
};

void show(QOpenGLWidget &view)
{
    view.resize(kWidth, kHeight);
    view.show();
    // Until the window is mapped and the first frame is on the screen.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000 && !(view.windowHandle() && view.windowHandle()->isExposed() && view.isValid()))
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    view.repaint();
    QApplication::processEvents();
}

// One run: kFrames frames as an application animates (ask for a frame, wait
// until it is on the screen), timed with its CPU seconds.
benchkit::Timing frames(QOpenGLWidget &view, const std::function<void(int)> &before)
{
    FrameCount count;
    QObject::connect(&view, &QOpenGLWidget::frameSwapped, &count, [&count] { ++count.swapped; });
    const double cpu0 = benchkit::cpuSeconds();
    QElapsedTimer clock;
    clock.start();
    for (int f = 0; f < kFrames; ++f) {
        if (before)
            before(f);
        const int was = count.swapped;
        view.update();
        for (int i = 0; i < 100000 && count.swapped == was; ++i)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    const benchkit::Timing t{clock.nsecsElapsed() / 1e6, benchkit::cpuSeconds() - cpu0};
    if (count.swapped < kFrames)
        std::printf("  (only %d of %d frames were shown)\n", count.swapped, kFrames);
    return t;
}

// A view under test and its runs. The rounds take every variant in turn, so
// a change in the machine's load falls on all of them alike.
struct Variant
{
    const char *name;
    QOpenGLWidget *view;
    std::function<void()> prepare;
    std::function<void(int)> before;
    std::vector<benchkit::Timing> runs;

    benchkit::Timing median() const
    {
        std::vector<benchkit::Timing> sorted = runs;
        std::sort(sorted.begin(), sorted.end(),
            [](const benchkit::Timing &a, const benchkit::Timing &b) { return a.wallMs < b.wallMs; });
        return sorted[sorted.size() / 2];
    }
    double ms() const { return median().wallMs / kFrames; }
    double cpuMs() const { return median().cpuS * 1000.0 / kFrames; }
};

void runRounds(std::vector<Variant> &variants)
{
    for (int round = 0; round < 3; ++round) {
        for (Variant &v : variants) {
            if (v.prepare)
                v.prepare();
            show(*v.view);
            v.runs.push_back(frames(*v.view, v.before));
            v.view->hide();
        }
    }
}

void line(const Variant &v)
{
    std::printf("  %-62s %8.3f ms/frame, cpu %7.3f ms/frame\n", v.name, v.ms(), v.cpuMs());
}

} // namespace

int main(int argc, char **argv)
{
    QSurfaceFormat format;
    format.setVersion(2, 1);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    // Frames as fast as they render, not at the display's rate.
    format.setSwapInterval(0);
    QSurfaceFormat::setDefaultFormat(format);
    QApplication app(argc, argv);
    std::printf("glview: %d x %d, %d triangles, %d materials, %d frames, median of 3 interleaved runs\n", kWidth,
        kHeight, mesh().triangles(), kMaterials, kFrames);

    int frame = 0;
    const auto setFrame = [&frame](int f) { frame = f; };
    BareView bare;
    bare.render = [&frame](QOpenGLFunctions_2_1 *gl) { renderScene(gl, frame); };
    BareView bareLabels;
    bareLabels.labels = true;
    bareLabels.render = bare.render;
    qel::Basic_GL_View basic;
    basic.callbackIniGL = [&basic] { initScene(&basic); };
    basic.callbackResizeGL = [&basic](int w, int h, float) { projection(&basic, w, h); };
    basic.callbackRenderGL = [&basic, &frame](int, int, float) { renderScene(&basic, frame); };
    OverlayView overlay;
    overlay.labels = false;
    OverlayView overlayLabels;
    const auto setOverlay = [](OverlayView &v) { return [&v](int f) { v.frame = f; }; };

    std::vector<Variant> scene{
        {"bare QOpenGLWidget", &bare, {}, setFrame, {}},
        {"Basic_GL_View (three callbacks)", &basic, {}, setFrame, {}},
        {"BasicGLView, overlay without labels (pushed attributes, painter)", &overlay, {}, setOverlay(overlay), {}},
        {"BasicGLView, 24 labels", &overlayLabels, {}, setOverlay(overlayLabels), {}},
        {"bare QOpenGLWidget, the same 24 labels with Qt's QPainter", &bareLabels, {}, setFrame, {}},
    };
    show(bare);
    bare.makeCurrent();
    const char *renderer = reinterpret_cast<const char *>(bare.context()->functions()->glGetString(GL_RENDERER));
    std::printf("renderer: %s\n", renderer ? renderer : "?");
    bare.hide();
    runRounds(scene);

    std::printf("scene (100 000 lit triangles from client arrays, 24 material changes):\n");
    line(scene[0]);
    line(scene[1]);
    std::printf("  ratio Basic_GL_View / bare: %.3f by wall time, %.3f by CPU (aim <= 1.05)\n",
        scene[1].ms() / scene[0].ms(), scene[1].cpuMs() / scene[0].cpuMs());
    std::printf("overlay of BasicGLView on the same scene:\n");
    line(scene[2]);
    line(scene[3]);
    line(scene[4]);
    std::printf("  added per frame against Basic_GL_View: %.3f ms without labels, %.3f ms with 24 labels (aim < 2);\n"
                "  Qt's painter adds %.3f ms for the same labels to the bare widget\n",
        scene[2].ms() - scene[1].ms(), scene[3].ms() - scene[1].ms(), scene[4].ms() - scene[0].ms());

    // Material per triangle, immediate mode.
    qel::GLCache cache;
    std::vector<std::unique_ptr<qel::Basic_GL_View>> views;
    std::vector<Variant> material;
    for (int run : {10, 1}) {
        for (bool cached : {false, true}) {
            views.push_back(std::make_unique<qel::Basic_GL_View>());
            qel::Basic_GL_View *view = views.back().get();
            view->callbackIniGL = [view] { initScene(view); };
            view->callbackResizeGL = [view](int w, int h, float) { projection(view, w, h); };
            view->callbackRenderGL
                = [view, cached, run, &cache](int, int, float) { renderPerTriangleMaterial(view, cached ? &cache : nullptr, run); };
            material.push_back({cached ? "GLCache::glMaterial" : "direct glMaterialfv", view, {}, {}, {}});
        }
    }
    runRounds(material);
    std::printf("glMaterial per triangle (immediate mode, 100 000 triangles):\n");
    for (int i = 0; i < 2; ++i) {
        std::printf(" colour changes every %d triangle(s):\n", i == 0 ? 10 : 1);
        line(material[size_t(i) * 2]);
        line(material[size_t(i) * 2 + 1]);
        std::printf("  ratio GLCache / direct: %.3f by wall time, %.3f by CPU\n",
            material[size_t(i) * 2 + 1].ms() / material[size_t(i) * 2].ms(),
            material[size_t(i) * 2 + 1].cpuMs() / material[size_t(i) * 2].cpuMs());
    }
    // The cache's own cost: a million hits, nothing sent.
    views.back()->show();
    show(*views.back());
    views.back()->makeCurrent();
    const float *colour = mesh().materials[0].diffuse.getAsArray();
    cache.setInvalid();
    cache.glMaterial(views.back().get(), GL_FRONT_AND_BACK, GL_DIFFUSE, colour);
    const benchkit::Timing tHits = benchkit::median3([&] {
        for (int i = 0; i < 1000000; ++i)
            cache.glMaterial(views.back().get(), GL_FRONT_AND_BACK, GL_DIFFUSE, colour);
    });
    std::printf(" a GLCache hit (equal colour, nothing sent): %.1f ns\n", tHits.wallMs);
    std::printf("peak resident: %ld MiB\n", benchkit::peakMiB());
    return 0;
}
