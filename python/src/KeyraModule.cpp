// The native half of the keyra package. It hands results over as keyra's JSON object,
// built by the same code as keyra's --format json, so both always agree; keyra/__init__.py
// turns them into typed objects and documents the API.
#include "PythonEngine.h"

#include <FileAnalyser.h>
#include <KeyraIf.h>
#include <ResultJson.h>

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <tuple>

namespace py = pybind11;

namespace
{
// (window, hop, penalty) from Python, checked before any work.
std::optional<KeyPathSettings> keyPathSettings(const std::optional<std::tuple<double, double, double>>& keyPath)
{
    // Without a key_path there is no key path. Otherwise the tuple fills window, hop and penalty
    // in that order and is checked before anything is decoded.
    if (!keyPath)
        return std::nullopt;
    KeyPathSettings settings;
    std::tie(settings.dWindowSeconds, settings.dHopSeconds, settings.dSwitchPenalty) = *keyPath;
    if (!settings.isValid())
        throw py::value_error("key path settings out of range: a hop from 0.5 s up to the window and at least 1/64 of it, a window of at "
                              "most 3600 s, a penalty not below 0");
    return settings;
}

std::string analyseFile(const py::bytes& path, const std::optional<std::tuple<double, double, double>>& keyPath,
                        int32_t iKeyPathProfile)
{
    const auto settings = keyPathSettings(keyPath);
    // Only 0 to 2 are accepted, since the value is cast to KeyraIf::GenreType below.
    if (iKeyPathProfile < 0 || iKeyPathProfile > 2)
        throw py::value_error("no such profile");
    // Copied while the GIL is still held. A path with a NUL could not pass whole as a C string, so
    // it is refused.
    const std::string sPath = path;
    if (sPath.find('\0') != std::string::npos)
        throw py::value_error("embedded null byte in path");
    FileResult result;
    {
        // Decoding and analysis run without the GIL, so other Python threads go on meanwhile;
        // inside, only C++ values are touched.
        py::gil_scoped_release release;
        result = FileAnalyser(settings).analyse(sPath);
    }
    // Compact JSON, in which bytes that are not valid UTF-8 are replaced instead of raising.
    return ResultJson::toJson(result, true, static_cast<KeyraIf::GenreType>(iKeyPathProfile)).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
}

PYBIND11_MODULE(_keyra, m)
{
    m.doc() = "Native part of keyra; use the keyra package.";
    // Lets Python code report which engine produced its results.
    m.attr("engine_version") = KeyraIf::getVersion();

    m.def("analyze_file", &analyseFile, py::arg("path"), py::arg("key_path") = py::none(),
          py::arg("key_path_profile") = 1,
          "Decodes and analyses the file at path (bytes) without holding the GIL; returns keyra's JSON "
          "object for it with the chroma, {\"path\", \"error\"} when it cannot be analysed.");

    // The Engine constructor also goes through keyPathSettings, so a bad tuple raises the same
    // ValueError as analyze_file before any engine is built.
    py::class_<PythonEngine>(m, "Engine", "Streaming analysis of numpy blocks; returns keyra's JSON object.")
        .def(py::init([](double dSampleRate, int32_t iChannels, bool bChannelsLast,
                         const std::optional<std::tuple<double, double, double>>& keyPath, int32_t iKeyPathProfile) {
                 return std::make_unique<PythonEngine>(dSampleRate, iChannels, bChannelsLast, keyPathSettings(keyPath),
                                                       iKeyPathProfile);
             }),
             py::arg("sample_rate"), py::arg("channels"), py::arg("channels_last"), py::arg("key_path") = py::none(),
             py::arg("key_path_profile") = 1)
        .def("process", &PythonEngine::process, py::arg("block"))
        .def("result", &PythonEngine::result)
        .def("reset", &PythonEngine::reset)
        .def_property_readonly("sample_rate", &PythonEngine::getSampleRate)
        .def_property_readonly("channels", &PythonEngine::getNumberOfChannels)
        .def_property_readonly("channels_last", &PythonEngine::isChannelsLast)
        .def_property_readonly("frames", &PythonEngine::getNumberOfFrames);
}
