# The two commands of the README. Both install what is missing first (tools/install-deps.sh).
.PHONY: run test deps build screenshot clean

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

# Starts Pravex.exe under Wine: on this display, or on an Xvfb of its own with a screenshot.
run: build/.built-win32
	bash tools/run-pravex.sh build/win32/Pravex.exe

screenshot: build/.built-win32
	PRAVEX_HEADLESS=1 bash tools/run-pravex.sh build/win32/Pravex.exe

clean:
	rm -rf build
