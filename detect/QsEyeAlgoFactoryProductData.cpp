// The product-data reader and writer, made by the algorithm factory.
#include "detect/QsEyeAlgoFactory.h"
#include "services/QsEyeProductDataReader.h"
#include "services/QsEyeProductDataWriter.h"

bool IQsEyeAlgoFactory::CreateProductDataReader(IQsEyeProductDataReader** ppReader)
{
    return CQsEyeProductDataReader::CreateInstance(ppReader);
}

bool IQsEyeAlgoFactory::CreateProductDataWriter(IQsEyeProductDataWriter** ppWriter)
{
    return CQsEyeProductDataWriter::CreateInstance(ppWriter);
}
