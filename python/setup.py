"""Builds the native module with the project's CMake (the repository root is the
parent of this folder), so pip gets exactly the module `make` builds."""

import os
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

REPOSITORY = Path(__file__).resolve().parent.parent


class CMakeBuild(build_ext):
    def build_extension(self, ext: Extension) -> None:
        if not (REPOSITORY / "analysis" / "CMakeLists.txt").exists():
            sys.exit("keyra's Python package builds from a checkout of the whole repository")
        build = Path(self.build_temp).resolve() / "cmake"
        subprocess.run(["cmake", "-S", str(REPOSITORY), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
                        "-DKEYRA_BUILD_TESTS=OFF", "-DKEYRA_BUILD_BENCH=OFF", "-DKEYRA_BUILD_DEMO=OFF",
                        "-DKEYRA_BUILD_PYTHON=ON", f"-DPYTHON_EXECUTABLE={sys.executable}"], check=True)
        jobs = os.environ.get("KEYRA_BUILD_JOBS", str(os.cpu_count() or 1))
        subprocess.run(["cmake", "--build", str(build), "--target", "keyra_python", "-j", jobs], check=True)
        built = next((build / "python" / "keyra").glob("_keyra*.so"))
        target = Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


setup(ext_modules=[Extension("keyra._keyra", sources=[])], cmdclass={"build_ext": CMakeBuild})
