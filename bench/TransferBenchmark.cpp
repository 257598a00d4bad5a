// The transfer scheme against hand-written memcpy of the same bytes, measured in the same
// iterations: writing and reading 100 000 objects of a mid-sized class (numbers, vectors, a
// quaternion, references, a string and a short float array) and of a class made of plain
// arrays. Each prints the median ratio of transfer time to hand-written time.
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/SerializeUtility.h"

#include <benchmark/benchmark.h>

#include "bench/BenchmarkRatio.h"

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The kName labels below spell this count out and have to follow a change.
constexpr size_t kObjectCount = 100000;

// The hand-written side: appends and takes bytes at a running offset, padding to 4 where
// the stored form does.
class RawBytes
{
public:
    // Works inside the vector's existing size: nothing here grows it or checks the offset, so the
    // caller must size it for all the data first.
    explicit RawBytes(std::vector<uint8_t>& bytes) : m_Bytes(bytes) {}
    // Copies the value's memory as it stands, so it suits plain types only; strings and vectors go
    // through PutBytes with a length in front.
    template <class T> void Put(const T& value) { PutBytes(&value, sizeof(T)); }
    void PutBytes(const void* data, size_t length)
    {
        std::memcpy(m_Bytes.data() + m_Offset, data, length);
        m_Offset += length;
    }
    // Pads with zeros instead of skipping, because the buffer is later compared byte by byte: from
    // offset 5 it writes three zeros and stops at 8.
    void PutAlign()
    {
        while ((m_Offset & 3) != 0)
            m_Bytes[m_Offset++] = 0;
    }
    template <class T> void Take(T& value) { TakeBytes(&value, sizeof(T)); }
    void TakeBytes(void* data, size_t length)
    {
        std::memcpy(data, m_Bytes.data() + m_Offset, length);
        m_Offset += length;
    }
    // Rounds up to the next multiple of four without reading the padding: 5 becomes 8, and 8 stays
    // 8.
    void TakeAlign() { m_Offset = (m_Offset + 3) & ~size_t(3); }
    size_t Offset() const { return m_Offset; }

private:
    std::vector<uint8_t>& m_Bytes;
    size_t m_Offset = 0;
};

struct MidSizedObject
{
    static constexpr const char* kName = "100 000 mid-sized objects";
    int32_t m_ID = 0;
    Vector3f m_Position;
    Quaternionf m_Rotation;
    Vector3f m_Scale;
    float m_Mass = 0.0f;
    float m_Drag = 0.0f;
    uint8_t m_Enabled = 0;
    uint8_t m_Visible = 0;
    int32_t m_Layer = 0;
    PPtr<Object> m_Parent;
    PPtr<Object> m_Material;
    std::string m_Name;
    std::vector<float> m_Samples;

    static const char* GetTypeString() { return "MidSizedObject"; }
    // The order of these fields is the stored order. WriteByHand and ReadByHand have to follow it
    // exactly, or the bytes no longer match.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_ID);
        TRANSFER(m_Position);
        TRANSFER(m_Rotation);
        TRANSFER(m_Scale);
        TRANSFER(m_Mass);
        TRANSFER(m_Drag);
        TRANSFER(m_Enabled);
        TRANSFER(m_Visible);
        // The two one-byte fields leave the offset two past a multiple of four; the hand-written
        // side puts two zero bytes at the same place.
        transfer.Align();
        TRANSFER(m_Layer);
        TRANSFER(m_Parent);
        TRANSFER(m_Material);
        TRANSFER(m_Name);
        TRANSFER(m_Samples);
    }

    void WriteByHand(RawBytes& out) const
    {
        out.Put(m_ID);
        out.Put(m_Position);
        out.Put(m_Rotation);
        out.Put(m_Scale);
        out.Put(m_Mass);
        out.Put(m_Drag);
        out.Put(m_Enabled);
        out.Put(m_Visible);
        out.PutAlign();
        out.Put(m_Layer);
        // Each reference takes two 32-bit numbers, the instance ID and a zero, so the IDs sit at
        // indices 0 and 2 and ReadByHand picks them from there.
        const int32_t references[4] = {m_Parent.GetInstanceID(), 0, m_Material.GetInstanceID(), 0};
        out.Put(references);
        out.Put(static_cast<int32_t>(m_Name.size()));
        out.PutBytes(m_Name.data(), m_Name.size());
        // Transfer has no Align after the name, yet its bytes are padded there, so the padding is
        // written by hand: "Fish 0" has 6 characters and gets two zeros, "Fish 123" has 8 and gets
        // none.
        out.PutAlign();
        out.Put(static_cast<int32_t>(m_Samples.size()));
        out.PutBytes(m_Samples.data(), m_Samples.size() * sizeof(float));
    }

    // Mirrors WriteByHand step by step. The string and the array are resized to the stored length
    // before their bytes are copied in, since TakeBytes writes straight into their storage.
    void ReadByHand(RawBytes& in)
    {
        in.Take(m_ID);
        in.Take(m_Position);
        in.Take(m_Rotation);
        in.Take(m_Scale);
        in.Take(m_Mass);
        in.Take(m_Drag);
        in.Take(m_Enabled);
        in.Take(m_Visible);
        in.TakeAlign();
        in.Take(m_Layer);
        int32_t references[4];
        in.Take(references);
        m_Parent.SetInstanceID(references[0]);
        m_Material.SetInstanceID(references[2]);
        int32_t length = 0;
        in.Take(length);
        m_Name.resize(static_cast<size_t>(length));
        in.TakeBytes(m_Name.data(), m_Name.size());
        in.TakeAlign();
        in.Take(length);
        m_Samples.resize(static_cast<size_t>(length));
        in.TakeBytes(m_Samples.data(), m_Samples.size() * sizeof(float));
    }

    // The values depend on the index alone, so every run writes the same bytes. Names grow from 6
    // to 10 characters, which varies the padding behind them, while the layer wraps at 32: index
    // 33 gives 1.
    static MidSizedObject Sample(int32_t index)
    {
        MidSizedObject object;
        object.m_ID = index;
        object.m_Position = Vector3f(static_cast<float>(index), 1.0f, 2.0f);
        object.m_Scale = Vector3f(1.0f, 1.0f, 1.0f);
        object.m_Mass = 3.0f;
        object.m_Enabled = 1;
        object.m_Layer = index & 31;
        object.m_Parent = PPtr<Object>::FromInstanceID(index * 2);
        object.m_Name = "Fish " + std::to_string(index);
        object.m_Samples.assign(16, 0.5f);
        return object;
    }
};

struct PlainArraysObject
{
    static constexpr const char* kName = "100 000 objects of plain arrays";
    int32_t m_Count = 0;
    std::vector<Vector3f> m_Points;
    std::vector<float> m_Weights;

    static const char* GetTypeString() { return "PlainArraysObject"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Count);
        TRANSFER(m_Points);
        TRANSFER(m_Weights);
    }

    // Each array is a 32-bit count followed by its elements in one copy. No padding is needed, as
    // floats and vectors of floats keep the offset a multiple of four.
    void WriteByHand(RawBytes& out) const
    {
        out.Put(m_Count);
        out.Put(static_cast<int32_t>(m_Points.size()));
        out.PutBytes(m_Points.data(), m_Points.size() * sizeof(Vector3f));
        out.Put(static_cast<int32_t>(m_Weights.size()));
        out.PutBytes(m_Weights.data(), m_Weights.size() * sizeof(float));
    }

    void ReadByHand(RawBytes& in)
    {
        in.Take(m_Count);
        int32_t count = 0;
        in.Take(count);
        m_Points.resize(static_cast<size_t>(count));
        in.TakeBytes(m_Points.data(), m_Points.size() * sizeof(Vector3f));
        in.Take(count);
        m_Weights.resize(static_cast<size_t>(count));
        in.TakeBytes(m_Weights.data(), m_Weights.size() * sizeof(float));
    }

    // With 32 points and 32 weights in each object, nearly all the bytes lie in the two arrays, so
    // bulk copying dominates the time.
    static PlainArraysObject Sample(int32_t index)
    {
        PlainArraysObject object;
        object.m_Count = index;
        object.m_Points.assign(32, Vector3f(static_cast<float>(index), 0.0f, 1.0f));
        object.m_Weights.assign(32, 0.25f);
        return object;
    }
};

template <class T> std::vector<T> MakeObjects()
{
    std::vector<T> objects;
    objects.reserve(kObjectCount);
    for (size_t i = 0; i < kObjectCount; ++i)
        objects.push_back(T::Sample(static_cast<int32_t>(i)));
    return objects;
}

// Writes the objects back to back from offset 0, with no count in front, so a reader has to know
// how many there are. The objects are not const because the same Transfer method also serves
// reading, where it changes them.
template <class T> void WriteThroughTransfer(std::vector<T>& objects, std::vector<uint8_t>& bytes)
{
    MemoryCacher cache(bytes);
    BinaryWriteTransfer transfer;
    transfer.SetupWrite(cache, 0);
    for (T& object : objects)
        transfer.Transfer(object, "Base");
    // The writer is ended after the last object and before the callers look at the bytes or their
    // size.
    transfer.GetCachedWriter().End();
}

// Fills the objects already in the vector, so it must hold as many as were written.
template <class T> void ReadThroughTransfer(std::vector<T>& objects, std::vector<uint8_t>& bytes)
{
    MemoryCacher cache(bytes);
    BinaryReadTransfer transfer;
    transfer.SetupRead(cache, 0, static_cast<int64_t>(bytes.size()));
    for (T& object : objects)
        transfer.Transfer(object, "Base");
    transfer.GetCachedReader().End();
}

template <class T> void WriteByHand(const std::vector<T>& objects, std::vector<uint8_t>& bytes)
{
    RawBytes out(bytes);
    for (const T& object : objects)
        object.WriteByHand(out);
}

// The bytes are only read here, but RawBytes serves both directions and therefore takes a vector
// that is not const.
template <class T> void ReadByHand(std::vector<T>& objects, std::vector<uint8_t>& bytes)
{
    RawBytes in(bytes);
    for (T& object : objects)
        object.ReadByHand(in);
}

template <class T> void BM_WriteAgainstMemcpy(benchmark::State& state)
{
    std::vector<T> objects = MakeObjects<T>();
    std::vector<uint8_t> transferred;
    WriteThroughTransfer(objects, transferred);
    // Sized from the transfer's result, since RawBytes cannot grow its buffer; the transfer
    // therefore has to run first.
    std::vector<uint8_t> byHand(transferred.size());
    WriteByHand(objects, byHand);
    // Equal bytes show that both sides do the same work, so the check stands before the
    // measurement.
    if (byHand != transferred)
    {
        state.SkipWithError("the hand-written bytes differ from the transfer's");
        return;
    }
    MeasureAgainstBaseline(
        state, std::string("write ") + T::kName + " through the transfer / by hand",
        [&] { WriteThroughTransfer(objects, transferred); }, [&] { WriteByHand(objects, byHand); });
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(transferred.size()));
}

template <class T> void BM_ReadAgainstMemcpy(benchmark::State& state)
{
    std::vector<T> objects = MakeObjects<T>();
    std::vector<uint8_t> bytes;
    WriteThroughTransfer(objects, bytes);
    std::vector<T> transferred(kObjectCount);
    std::vector<T> byHand(kObjectCount);
    // The first read allocates every container; the measured ones reuse them, on both sides.
    ReadThroughTransfer(transferred, bytes);
    ReadByHand(byHand, bytes);
    MeasureAgainstBaseline(
        state, std::string("read ") + T::kName + " through the transfer / by hand",
        [&] { ReadThroughTransfer(transferred, bytes); }, [&] { ReadByHand(byHand, bytes); });
    // Checks the last measured read by writing the objects again: a field that was read wrongly
    // would change the bytes. The check follows the measurement, so it can flag an error after the
    // rounds have run.
    std::vector<uint8_t> again;
    WriteThroughTransfer(transferred, again);
    if (again != bytes)
        state.SkipWithError("the objects read do not write the same bytes");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

// Each object type is registered once for writing and once for reading, with the same fixed 21
// iterations.
BENCHMARK_TEMPLATE(BM_WriteAgainstMemcpy, MidSizedObject)
    ->UseManualTime()
    ->Iterations(21)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ReadAgainstMemcpy, MidSizedObject)
    ->UseManualTime()
    ->Iterations(21)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_WriteAgainstMemcpy, PlainArraysObject)
    ->UseManualTime()
    ->Iterations(21)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ReadAgainstMemcpy, PlainArraysObject)
    ->UseManualTime()
    ->Iterations(21)
    ->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksAndPrintRatios(argc, argv);
}
