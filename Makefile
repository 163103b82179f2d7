# The two commands of the README. Both install what is missing first (tools/install-deps.sh).
.PHONY: run test deps build screenshot clean fuzz dist

PRESETS := host win32 win64
BUILD_STAMPS := $(addprefix build/.built-,$(PRESETS))

deps:
	bash tools/install-deps.sh

# Always rebuilt through CMake, which knows what is out of date.
build/.built-%: deps FORCE
	cmake --preset $* >/dev/null
	cmake --build --preset $*

.PHONY: FORCE
FORCE:

build: $(BUILD_STAMPS)

# Every configuration, every test: host unit tests (ASan, UBSan), then the Windows builds
# under Wine: portable tests, Win32-layer tests and end-to-end tests of the real Pravex.exe.
test: build
	python3 tools/check-pictures.py app/res
	set -e; for p in $(PRESETS); do echo "== ctest $$p"; ctest --preset $$p; done

# libFuzzer targets (clang, ASan, UBSan) of the portable code, each run on its checked-in corpus,
# one at a time with one job. New inputs go to build/fuzz/corpus/<target>, crashes to
# build/fuzz/artifacts/<target>; fuzz/corpus is only read. Not part of `make test`. Inputs stay within
# 256 bytes: more than a MAX_PATH path, a rule name or the tool's settings file ever holds.
FUZZ_TARGETS := fuzz_ini fuzz_settings_cipher fuzz_gbk_text fuzz_netsh_commands fuzz_intake_names \
	fuzz_stored_text fuzz_value_lines
FUZZ_RUNS ?= 10000000
FUZZ_MAX_LEN ?= 256

fuzz:
	bash tools/install-deps.sh fuzz
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz
	set -e; for t in $(FUZZ_TARGETS); do \
	  echo "== $$t"; \
	  mkdir -p build/fuzz/corpus/$$t build/fuzz/artifacts/$$t build/fuzz/logs; \
	  ( cd build/fuzz/logs && ../fuzz/$$t -runs=$(FUZZ_RUNS) -max_len=$(FUZZ_MAX_LEN) -jobs=1 -workers=1 \
	      -print_final_stats=1 -artifact_prefix=../artifacts/$$t/ \
	      ../corpus/$$t ../../../fuzz/corpus/$$t ) || exit 1; \
	  mv build/fuzz/logs/fuzz-0.log build/fuzz/logs/$$t.log; \
	  grep -E "^Done|stat::number_of_executed_units|stat::peak_rss_mb" build/fuzz/logs/$$t.log; \
	done

# The release zip, build/dist/pravex-<version>.zip: the shipped images of the win32 and win64 builds,
# the profile schema, the administrators' guide and SHA256SUMS. Two runs on one commit give the same
# bytes (tools/make_dist.py; tools/check_reproducible.py is its test in ctest). Debian's python3, so
# that the same zlib packs every time.
DIST_FILES := Pravex.exe=build/win32/Pravex.exe pravexc.exe=build/win32/pravexc.exe \
	pravexc64.exe=build/win64/pravexc64.exe \
	pravex-profile.schema.json=console/pravex-profile.schema.json ADMIN.md=docs/ADMIN.md

dist: deps
	cmake --preset win32 >/dev/null
	cmake --build --preset win32 --target Pravex pravexc
	cmake --preset win64 >/dev/null
	cmake --build --preset win64 --target pravexc
	/usr/bin/python3 tools/make_dist.py build/dist $(DIST_FILES)

# Starts Pravex.exe under Wine: on this display, or on an Xvfb of its own with a screenshot.
run: build/.built-win32
	bash tools/run-pravex.sh build/win32/Pravex.exe

screenshot: build/.built-win32
	PRAVEX_HEADLESS=1 bash tools/run-pravex.sh build/win32/Pravex.exe

clean:
	rm -rf build
