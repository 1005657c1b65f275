"""Build of the compiled part of urquel: the engine's C++ sources (every src/<folder>/ but the R binding
src/r/, found when the build runs) with the pybind11 module in python/_engine.cpp, in one extension.

The sources are compiled in parallel (URQ_JOBS, default the processor count), and an object newer than
its source and than every header of the engine is reused, so that a rebuild after a small change is quick.
"""
import glob
import os
from concurrent.futures import ThreadPoolExecutor

import pybind11
from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SRC = os.path.join(ROOT, "src")
INCLUDE = os.path.join(ROOT, "include")


def engine_sources():
    """Every C and C++ source in the subsystem folders of src/, the R binding excepted (sorted, so that a
    build does not depend on the order of the file system)."""
    files = []
    for folder in sorted(glob.glob(os.path.join(SRC, "*", ""))):
        if os.path.basename(os.path.dirname(folder)) == "r":
            continue
        files += sorted(glob.glob(os.path.join(folder, "*.cpp")) + glob.glob(os.path.join(folder, "*.c")))
    if not files:
        raise RuntimeError("no engine sources under %s" % SRC)
    return files


def engine_headers():
    return sorted(glob.glob(os.path.join(SRC, "**", "*.h"), recursive=True) +
                  glob.glob(os.path.join(INCLUDE, "*.h")))


class BuildExt(build_ext):
    """build_ext whose compiler runs the sources of the one extension on several threads, gives C++17 to
    the C++ files only, and skips objects that are up to date."""

    def build_extension(self, ext):
        # The engine's sources are found now (the list of subsystem folders can change) and given as
        # absolute paths, which keeps them out of the source manifest of the package.
        ext.sources = [s for s in ext.sources if not os.path.isabs(s)] + engine_sources()
        ext.depends = engine_headers()
        compiler = self.compiler
        newest_header = max((os.path.getmtime(h) for h in engine_headers()), default=0.0)
        jobs = int(os.environ.get("URQ_JOBS", "0") or 0) or os.cpu_count() or 1

        def compile_all(sources, output_dir=None, macros=None, include_dirs=None, debug=0, extra_preargs=None,
                        extra_postargs=None, depends=None):
            macros, objects, extra_postargs, pp_opts, build = compiler._setup_compile(
                output_dir, macros, include_dirs, sources, depends, extra_postargs)
            cc_args = compiler._get_cc_args(pp_opts, debug, extra_preargs)

            def one(obj):
                src, suffix = build[obj]
                if (os.path.exists(obj) and os.path.getmtime(obj) >= os.path.getmtime(src)
                        and os.path.getmtime(obj) >= newest_header):
                    return
                post = list(extra_postargs)
                if suffix in (".cpp", ".cc", ".cxx"):
                    post.append("-std=c++17")
                compiler._compile(obj, src, suffix, cc_args, post, pp_opts)

            with ThreadPoolExecutor(jobs) as pool:
                list(pool.map(one, objects))
            return objects

        compiler.compile = compile_all
        # The C++ compiler links (the engine needs libstdc++), with the flags of the shared-object link.
        super().build_extension(ext)


ext = Extension(
    "urquel._engine",
    sources=["urquel/_engine.cpp"],
    include_dirs=[INCLUDE, SRC, pybind11.get_include(), __import__("numpy").get_include()],
    # The optimisation of the CMake Release build, so that the values are those of build/liburquel.so.
    extra_compile_args=["-O3", "-DNDEBUG", "-fvisibility=hidden"],
    extra_link_args=["-pthread"],
    language="c++",
)

setup(packages=["urquel"], ext_modules=[ext], cmdclass={"build_ext": BuildExt})
