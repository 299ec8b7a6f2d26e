// What __builtin_cpu_supports reads on x86-64: the processor model that the compiler's runtime
// library fills in at start-up. Apple's toolchain links that library into every program; Zig's
// runtime has neither symbol, so tools/check-macos links this object into its x86_64 viewer,
// and only there. It is never run: the model stays zero, a processor without vector units.
extern "C" {

struct ProcessorModel {
  unsigned vendor, type, subtype, features[1];
} __cpu_model;

int __cpu_indicator_init() { return 0; }
}
