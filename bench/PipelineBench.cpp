// PipelineBench.cpp: a three-position template created by id, filled, built, run, stopped and released,
// against GStreamer's core making, playing and dropping "fakesrc ! identity ! fakesink", both without data.
#include "FrameworkStub.h"
#include "MPF/Framework/MediaFlow.h"
#include "MPF/SDK/IFactory.h"
#include "MPF/SDK/IFramework.h"
#include "MPF/SDK/ITemplate.h"
#include "ObjectFactory.h"
#include "PipelineTestSupport.h"
#include "RatioReporter.h"
#include "TemplateFactory.h"

#include <benchmark/benchmark.h>
#include <gst/gst.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace PipelineTest;  // NOLINT(google-build-using-namespace): the recording media objects

namespace {

const char kSource[] = "0C4B3A29-1D2E-4F30-8A41-000000000001";
const char kRenderer[] = "0C4B3A29-1D2E-4F30-8A41-000000000003";
const char kTemplate[] = "0C4B3A29-1D2E-4F30-8A41-0000000000AA";

const char kDefinition[] = R"(<template><name>Bench</name><uuid>0C4B3A29-1D2E-4F30-8A41-0000000000AA</uuid>
<object object_id="1"><name>src</name><uuid>0C4B3A29-1D2E-4F30-8A41-000000000001</uuid></object>
<object object_id="2"><name>xf</name><uuid>0C4B3A29-1D2E-4F30-8A41-000000000002</uuid></object>
<object object_id="3"><auto_create>0</auto_create><name>render</name><uuid>0C4B3A29-1D2E-4F30-8A41-000000000003</uuid></object>
<connect><init_link><object_id>1</object_id></init_link><recv_link><object_id>2</object_id></recv_link></connect>
<connect><init_link><object_id>2</object_id></init_link><recv_link><object_id>3</object_id></recv_link></connect>
</template>)";

_RK_UUID Id(const char* text) {
  _RK_UUID id{};
  RkUuidFromString(text, &id);
  return id;
}

// The framework's factory as a template uses it: real clocks and pipelines, and media
// objects of this program.
class BenchFramework : public mpftest::FrameworkStub {
 public:
  RK_BASE::IRkUnknown* CreateObject(const _RK_UUID& classId) override {
    if (m_objects.CanCreateObject(classId)) return m_objects.CreateObject(classId);
    const bool source = RK_CORE::RkUuid(classId) == Id(kSource);
    RkAutoRef<TestObject> object(
        new TestObject(log, source ? "src" : "xf",
                       source ? MPF::OBJSUBCLS_INPUT_SOURCE : MPF::OBJSUBCLS_TRANSFORM, false, classId),
        0);
    object->AddLink(MPF::LINKTYPE_OUTPUT, nullptr);
    return object->GetIRkUnknown();
  }
  CallLog log;

 private:
  MPF::ObjectFactory m_objects;
};

void BM_TemplatePipeline(benchmark::State& state) {
  char made_dir[] = "/tmp/mpf-pipeline-bench-XXXXXX";
  if (!mkdtemp(made_dir)) {
    state.SkipWithError("no temporary directory");
    return;
  }
  const std::string dir = made_dir;
  std::ofstream(dir + "/template_definition.xml") << kDefinition;
  RkAutoRef<BenchFramework> framework(new BenchFramework(), 0);
  MPF::TemplateFactory factory;
  factory.Initialize(framework.RawPtr(), dir);
  const _RK_UUID templateId = Id(kTemplate);
  const std::string name = "render";
  for (auto _ : state) {
    RkAutoRef<TestObject> renderer(
        new TestObject(framework->log, "render", MPF::OBJSUBCLS_OUTPUT_TARGET, false, Id(kRenderer)), 0);
    renderer->AddLink(MPF::LINKTYPE_INPUT, nullptr);
    RkAutoRef<RK_BASE::IRkUnknown> made(factory.CreateObject(templateId), 0);
    RkAutoRef<MPF::ITemplate> filled;
    filled.Query(made.RawPtr());
    filled->AddObject(renderer.RawPtr(), &name, 0);
    RkAutoRef<MPF::IPipeline> pipeline(filled->Build(), 0);
    RkAutoRef<MPF::IMediaControl> control;
    control.Query(pipeline.RawPtr());
    control->Run(1.0F);
    control->Stop();
    framework->log.Take();
  }
  factory.Reset();
  std::remove((dir + "/template_definition.xml").c_str());
  rmdir(dir.c_str());
}

void BM_GStreamerPipeline(benchmark::State& state) {
  for (auto _ : state) {
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch("fakesrc num-buffers=0 ! identity ! fakesink", &error);
    if (!pipeline) {
      state.SkipWithError(error ? error->message : "gst_parse_launch failed");
      if (error) g_error_free(error);
      return;
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    gst_element_get_state(pipeline, nullptr, nullptr, GST_CLOCK_TIME_NONE);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
  }
}

BENCHMARK(BM_TemplatePipeline)->UseRealTime();
BENCHMARK(BM_GStreamerPipeline)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  gst_init(&argc, &argv);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  // Both in this process, one after the other: the rate is GStreamer's time per cycle
  // over ours. Our wall time is shown beside our CPU time: a cycle that waits rather
  // than works shows a wall time far above its CPU time.
  std::vector<double> walls;
  std::vector<double> cpus;
  const std::vector<double> rates = InterleavedRatios(
      reporter, "BM_TemplatePipeline", "BM_GStreamerPipeline", kRatioSamples, [&](double* r) {
        double wall = 0;
        double cpu = 0;
        if (reporter.Time("BM_TemplatePipeline", &wall) && reporter.CpuTime("BM_TemplatePipeline", &cpu)) {
          walls.push_back(wall);
          cpus.push_back(cpu);
        }
        return reporter.Ratio("BM_GStreamerPipeline", "BM_TemplatePipeline", r);
      });
  for (size_t i = 0; i < walls.size(); ++i)
    std::printf("template pipeline, sample %zu: %.1f us wall, %.1f us CPU per cycle\n", i + 1,
                walls[i] / 1000, cpus[i] / 1000);
  std::vector<double> waits;
  for (size_t i = 0; i < walls.size(); ++i)
    if (cpus[i] > 0) waits.push_back(walls[i] / cpus[i]);
  PrintRatioSpread("template pipeline wall time / CPU time", waits);
  PrintRatioSpread("rate: template pipelines / GStreamer pipelines", rates, " (target at least 1.0)");
  benchmark::Shutdown();
  return 0;
}
